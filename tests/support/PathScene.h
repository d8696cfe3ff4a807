// The forms of one path: the form looked at (with every container kind of
// the gallery and its share of the gallery's kinds), the forms around it
// (a main form that owns it, an MDI main form it is a child of, a form in
// front of it) and the buttons with which the application changes its skin,
// made either as the path makes them (the skin set in the first form's
// constructor where the path says so) or fresh in a path's final state.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "support/Gallery.h"

class TsSkinManager;
class TsButton;

namespace paths {

// Who owns the form looked at: the application, the application's main
// form, an MDI main form (the form is its child), or nobody, the form shown
// modeless or modal; or the form looked at is the application's MDI main
// form itself, with no child (its contents its menu and a bar of buttons).
enum class TOwner { Application, Form, MDI, MDIMain, None, Modal };
// Where its skin comes from: set in the constructor of the application's
// first form, set from a button on the running application (the change
// shown at once or faded in), changed to another skin, removed, or removed
// and set again, each from a button.
enum class TSource { Constructor, Button, Faded, Changed, Removed, Again };
// What happens besides: nothing, the focus moved by a click while no skin
// is on, a minimise and restore after the skin came, the MDI child
// maximised by its WindowState before the skin came (and restored the same
// way after) or after it, the form with a skinner of its own behind the
// active form.
enum class TBetween { Nothing, FocusMoved, MinimiseRestore, MaximisedBefore, MaximisedAfter, OwnSkinnerBehind };

struct TRow {
    TOwner Owner;
    TSource Source;
    TBetween Between;
    // Contents taller than the form, which scrolls.
    bool Tall;
};

const char* NameOf(TOwner V);
const char* NameOf(TSource V);
const char* NameOf(TBetween V);
std::string NameOf(const TRow& R);

// The rule of the table: which combinations a path can take.
bool Valid(const TRow& R);

// The skins a path ends in.
enum class TSkin { None, Builtin, Other };
TSkin FinalSkin(TSource S);

// The skin the "Other skin" button names: a folder skin of its own.
extern const wchar_t* const OtherSkinName;

// The buttons with which the application changes its skin, on the form
// looked at and on a form in front of it: one that takes the skin off and
// puts it back (its caption says which, as the sample's does), and one each
// to put it on, take it off, name the other skin, and one that does
// nothing.
enum TBarButton { bbToggle, bbOn, bbOff, bbOther, bbNothing, bbCount };

// A form made in code: its constructor runs the recipe it is given.
class TPathForm : public TForm {
    KV_CLASS(TPathForm)
public:
    using TRecipe = std::function<void(TPathForm&)>;
    TPathForm(TComponent* Owner, const TRecipe& Recipe) : TForm(Owner, 0) { Recipe(*this); }
};

// The application's main form, made by Application->CreateForm (which
// gives the constructor the application alone): its recipe waits in
// NextRecipe.
class TPathMainForm : public TPathForm {
    KV_CLASS(TPathMainForm)
public:
    static inline TRecipe NextRecipe;
    explicit TPathMainForm(TComponent* Owner) : TPathForm(Owner, NextRecipe) {}
};

class TScene {
public:
    // Makes the application's manager, owned by Owner, with no skin named.
    using TNewManager = std::function<TsSkinManager*(TComponent* Owner)>;
    // Reference: made fresh in the row's final state (the skin already on
    // Manager, the final focus, the child maximised if it ends so); else
    // made as the path makes them: where the skin comes from the
    // constructor, the first form makes the manager (NewManager) and sets
    // the skin in its constructor, as the sample does; Manager is the
    // application's manager otherwise.  Contents picks the looked-at form's
    // share of the kinds and their containers; FirstSkin is the skin the
    // constructor and the "Skin on" button name first.
    TScene(TsSkinManager* Manager, TNewManager NewManager, const TRow& Row, int Contents, bool Reference,
           const UnicodeString& FirstSkin);
    ~TScene();
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    // Makes the forms and shows them (all but a modal form, which the test
    // shows, and a form in front of it, which ShowFront shows from its loop).
    void Make();
    void ShowFront();
    // The focus the path left on each form, for the reference: the bar
    // button clicked last (-1: none).
    int LookedFocus = -1, FrontFocus = -1;

    TPathForm* Looked() const { return FLooked; }
    // The form the user works in: the one in front, else the form looked at.
    TPathForm* Active() const { return FFront ? FFront : FLooked; }
    // The top-level window of the form looked at (an MDI child's main form).
    TPathForm* TopLevel() const { return FRow.Owner == TOwner::MDI ? FMain : FLooked; }
    // Whether the form looked at holds the gallery's kinds.
    static bool HoldsTheGallery(const TRow& R) { return R.Owner != TOwner::MDIMain; }
    // The form looked at holds more than its client area shows, and scrolls.
    bool Scrolls() const;

    // The user clicks a bar button of the active form.
    void Click(TBarButton B);
    // The top-level forms, each with the part it plays: the main form, the
    // form looked at (holding an MDI child: its main form), the form in front.
    struct TTopLevel {
        std::string Role;
        TForm* Form;
    };
    std::vector<TTopLevel> TopLevels() const;
    // The places compared on a top-level form's picture (screen
    // coordinates): its title and menu line and every control the scene
    // put on it or in its MDI child, named.
    std::vector<std::pair<std::string, TRect>> Places(TForm* Form) const;

private:
    void MakeMain(TPathForm& F);
    void MakeLooked();
    void MakeLooked(TPathForm& F);
    void MakeFront(TPathForm& F);
    void AddBar(TPathForm& F, TWinControl* Parent, int Focus);
    bool SkinInConstructor() const;
    void SetTheSkin(TPathForm& F);
    void SyncCaptions();
    TsButton* Bar(TPathForm* Form, TBarButton B) const;

    struct TBar;
    TsSkinManager* FManager;
    TNewManager FNewManager;
    UnicodeString FFirstSkin;
    TRow FRow;
    int FContents;
    bool FReference;
    TPathForm* FMain = nullptr;
    TPathForm* FLooked = nullptr;
    TPathForm* FFront = nullptr;
    std::unique_ptr<gallery::TGallery> FGallery;
    std::vector<std::unique_ptr<TBar>> FBars;
};

// The kinds of the gallery spread over every container kind, a quarter of
// them on a form: Contents picks the quarter and turns the containers round,
// so that forty forms in a row put every kind in every container kind.  The
// kinds that need their window at once (the shell views, the standard
// static and up-down, which the gallery wraps by their windows) make their
// form's window in its constructor; every fourth form holds none of them
// and makes its window at its show, as the sample's does.
gallery::TGallerySpread Spread(int Contents);

} // namespace paths
