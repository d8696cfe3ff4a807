// The gallery: one form that holds one of every control of the library and
// one of every standard control the wrappers take, as a program using the
// library holds them (the form skinned by its provider through the
// creation hook, the standard controls wrapped through the manager's
// class-name lists).  The form is built from one table (Gallery.cpp): a
// kind, how it is made, its size and the skin section it must show, so
// that adding a control is one line.  The pop-ups the controls open are a
// second table.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"

class TsSkinManager;
class TsCommonData;
class TkvMainWnd;
class TPopupMenu;

namespace gallery {

class TGallery;
struct TGalleryHost;

// What a kind's maker gives back: the class-library control, and the window
// the control paints in (its own, or its parent's for a control without
// one; a standard window the class library has no class for comes alone).
// A label that stands beside a control names that control in Beside (made
// by the maker too, owned by the form).
struct TMade {
    TControl* Control = nullptr;
    HWND Wnd = nullptr;
    TControl* Beside = nullptr;
};

struct TGalleryKind {
    const char* Name;
    int Width, Height;
    // Makes the control on the gallery's form at Bounds (client coordinates).
    TMade (*Make)(TGallery& G, const TRect& Bounds);
    // The section the control shows.
    const wchar_t* Section;
    // An image the control shows over a section that is see-through: of the
    // skin's "GLOBALINFO" (the glyphs of check boxes), or else of the section
    // (the arrows of scroll buttons); nullptr when none.
    const wchar_t* Glyph = nullptr;
    // The section whose colours show when not Section's own (a see-through
    // grip shows the panel it stands in); nullptr: Section.
    const wchar_t* Shows = nullptr;
    // A colour of the control's own that it shows where the skin gives it
    // none (clNone: none).
    TColor OwnColour = clNone;
};

struct TGalleryItem {
    const TGalleryKind* Kind = nullptr;
    TControl* Control = nullptr;
    // A standard window without a class-library control (nullptr otherwise).
    HWND RawWnd = nullptr;
    // The control a label stands beside (nullptr for any other kind).
    TControl* Beside = nullptr;
    // The container kind it was put in, when the kinds are spread over
    // several (nullptr otherwise).
    const TGalleryHost* Host = nullptr;
    // The window the control paints in now: its own (made again when a
    // setting needs a new one), or its parent's for a control without one.
    HWND Wnd() const;
};

// The parts of a pop-up its look is checked on, each on its own pixels,
// besides the whole: a list's area, scroll bar and selected row; the colour
// dialog's brightness marker.
enum class TPopupLook { Whole, List, ColourDialog };

// A pop-up one of the controls opens.
struct TGalleryPopup {
    const char* Name;
    // Opens the pop-up, lets Look see its window while it shows, and closes
    // it again.  Look answers true once it has seen what it wants: a pop-up
    // with a loop of its own (OwnLoop) is looked at from inside that loop
    // each time it has gone idle, until then (a bounded number of times),
    // and Look must run no message; any other is looked at once, from the
    // test's own code.  False when it did not open.
    bool (*Show)(TGallery& G, const std::function<bool(HWND Popup)>& Look);
    // The sections whose colours the pop-up shows (the second may be nullptr).
    const wchar_t* Section;
    const wchar_t* Also = nullptr;
    TPopupLook Look = TPopupLook::Whole;
    bool OwnLoop = false;
};

const std::vector<TGalleryPopup>& GalleryPopups();

// Where the kinds go: on the gallery's form, or in a container that fills
// the form's client area.  Make makes the container on Form and answers the
// control the kinds go in (a page of a page control, say); the kinds keep
// Top pixels free at its top for what it shows there (a caption, tabs).
struct TGalleryHost {
    const char* Name;
    TWinControl* (*Make)(TForm* Form);
    int Top = 0;
};

// The kinds spread over containers of every kind side by side on one form
// that the caller makes: each container is made once, and each kind goes in
// the container Where names (the host without a maker, "form", is a part of
// the form itself).
struct TGallerySpread {
    std::vector<const TGalleryHost*> Hosts;
    // The container (an index into Hosts) the kind at Index of the table
    // goes in; -1 leaves the kind out.
    std::function<int(int Index)> Where;
    // Kinds (by name) put in every container besides their own share.
    std::vector<std::string> Everywhere;
    // The containers in rows of Columns, each Width wide.
    int Columns = 2;
    int Width = 580;
    // The containers' windows made as they are placed (else the form's
    // and theirs wait for its show, unless a kind needs its window at once).
    bool WindowsAtOnce = true;
};

// How many kinds the table has (the indexes Where is asked about).
int KindCount();

// The standard controls the gallery holds, on the manager's class-name
// lists (every gallery names them; an application names them once, before
// its forms).
void NameStandardClasses(TsSkinManager* Manager);

// The text colour of the gallery's label with effects.
constexpr TColor LabelFXText = TColor(0x985E28);

class TGallery {
public:
    // Makes the form (owned by the application, so that the manager's
    // broadcasts reach it) with every kind on it (in Host's container when
    // given), and shows it at Origin.
    explicit TGallery(TsSkinManager* Manager, const TPoint& Origin = TPoint(0, 0),
                      const TGalleryHost* Host = nullptr);
    // Puts the kinds on Form as Spread places them, from At (client
    // coordinates) on; the form stays its owner's: it is neither shown nor
    // freed here (FreeHandWrapped before it goes).
    TGallery(TsSkinManager* Manager, TForm* Form, const TPoint& At, const TGallerySpread& Spread);
    // Frees the form (when the gallery made it) and what the gallery wrapped
    // by hand.
    ~TGallery();
    // Lets go of what the gallery wrapped by hand, before a form the
    // gallery does not own goes (the gallery itself goes after it, with the
    // folder its shell views show).
    void FreeHandWrapped();
    TGallery(const TGallery&) = delete;
    TGallery& operator=(const TGallery&) = delete;

    TForm* Form() const { return FForm; }
    // What the kinds are placed in: the form, or the host's container.
    TWinControl* Parent() const { return FParent; }
    TsSkinManager* Manager() const { return FManager; }
    const std::vector<TGalleryItem>& Items() const { return FItems; }
    // The containers of a spread, one for each of its hosts (nullptr for
    // the form's own part).
    const std::vector<TWinControl*>& Containers() const { return FContainers; }
    // The bottom-right corner of a spread's containers (client coordinates
    // of the form), a margin below and right of them.
    TPoint SpreadEnd() const { return FSpreadEnd; }
    // The item of the kind named Name (nullptr when none).
    const TGalleryItem* Item(const char* Name) const;
    // The control's rectangle on the screen.
    TRect ScreenRect(const TGalleryItem& Item) const;
    // What its picture shows: the control's rectangle, with the control a
    // label stands beside.
    TRect PictureRect(const TGalleryItem& Item) const;
    // The folder the shell views show (made with the gallery, removed after it).
    const UnicodeString& Folder() const { return FFolder; }
    // Frees every control before the form, the last made first or the
    // first made first (the form frees what it owns otherwise).
    void FreeControls(bool LastFirst);

    // For the makers: a standard window the class library has no class for,
    // wrapped by hand with the wrapper the dialog skinner would give it; the
    // gallery owns the wrapper and its skin data.
    template <class TWrapper>
    TWrapper* Wrap(HWND Wnd, const wchar_t* Section);
    // The form's popup menu (the menu pop-up opens it).
    TPopupMenu* Menu() const { return FMenu; }
    void SetMenu(TPopupMenu* Value) { FMenu = Value; }

private:
    void AddWrapped(TkvMainWnd* Wrapper, TsCommonData* Data);
    // Places the kinds Take picks in FParent from (Left, Top), in rows no
    // wider than Right (a row of the table on a row of its own when
    // RowsApart); answers the bottom of the last row.
    int PlaceKinds(int Left, int Top, int Right, const TGalleryHost* Host, bool RowsApart,
                   const std::function<bool(int Index, const TGalleryKind& Kind)>& Take);

    // A folder of its own with a few folders and files in it; removed when
    // the gallery goes, after the form (declared first, destroyed last).
    struct TFolder;
    std::unique_ptr<TFolder> FTemp;
    UnicodeString FFolder;
    TsSkinManager* FManager;
    TForm* FForm = nullptr;
    TWinControl* FParent = nullptr;
    TPopupMenu* FMenu = nullptr;
    bool FOwnsForm = true;
    std::vector<TGalleryItem> FItems;
    std::vector<TWinControl*> FContainers;
    TPoint FSpreadEnd;
    struct THandWrapped;
    std::vector<std::unique_ptr<THandWrapped>> FWrapped;
};

// Lets the application and the controls handle what is waiting.
void Pump(int Rounds = 3);

} // namespace gallery
