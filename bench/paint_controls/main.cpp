// The skinned buttons' promise: a repaint costs one copy of the cache.  For
// each button kind (speed, push, bit button), on an unskinned form and on a
// skinned one, three lines, best of short rounds taken in turn with the
// reference, "ratio" = ours / reference in throughput (higher is better):
//   repaint      the button painted from its ready cache against one BitBlt
//                of a bitmap of the button's size (goal: at least 0.7);
//   first paint  the cache built and copied, without a caption, against
//                PaintItem of the same section alone on the same background,
//                the least a first paint must do (goal: at least 0.5);
//   with a caption  the same with the caption "Button", whose text is work
//                the section alone does not do (no goal).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/BenchRounds.h"
#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/Streams.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"

namespace {

using bench::Widen;

constexpr int W = 75, H = 25;

// Rounds of 0.2 s, 10 turns each.
void TakeTurns(const std::function<void()>& A, const std::function<void()>& B, double& BestA, double& BestB)
{
    bench::TakeTurns(A, B, BestA, BestB, 10, 0.2);
}

void Report(const std::string& What, const char* Reference, double Ours, double Ref)
{
    std::printf("%s: %.0f/s, %s: %.0f/s, ratio %.2f\n", What.c_str(), Ours, Reference, Ref, Ours / Ref);
}

// The three measures of one button on its form; false when it did not
// build its cache.
bool Measure(TControl* Button, const std::string& Name, TsSkinManager* Manager)
{
    TsCommonData* Skin = SkinDataOf(Button);
    if (!Skin)
        return false;
    TBitmap screen(320, 200, pf24bit), source(W, H, pf24bit);
    HDC dc = screen.Canvas()->Handle();
    const int saved = ::SaveDC(dc);
    ::SetViewportOrgEx(dc, Button->Left(), Button->Top(), nullptr);
    auto paint = [&] {
        Button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        ::GdiFlush();
    };
    auto firstPaint = [&] {
        Skin->BGChanged = true;
        paint();
    };
    paint();
    if (Skin->BGChanged || !Skin->CacheBmp()) {
        std::printf("the %s did not build its cache\n", Name.c_str());
        return false;
    }
    double ours = 0, ref = 0;
    TakeTurns(paint,
              [&] {
                  ::BitBlt(dc, 0, 0, W, H, source.Canvas()->Handle(), 0, 0, SRCCOPY);
                  ::GdiFlush();
              },
              ours, ref);
    Report(Name + ", repaint from its cache", "one BitBlt of its size", ours, ref);

    // The section alone, on what lies behind the button.
    TsCommonData data(nullptr, true);
    data.SetSkinManager(Manager);
    data.SetSkinSection(L"BUTTON");
    TBitmap section(W, H, pf24bit);
    const TCacheInfo ci = GetParentCache(Skin);
    const TPoint at(Button->Left(), Button->Top());
    auto sectionAlone = [&] {
        PaintItem(&data, ci, true, 0, TRect(0, 0, W, H), at, &section, true);
        ::GdiFlush();
    };
    Button->SetCaption(L"");
    TakeTurns(firstPaint, sectionAlone, ours, ref);
    Report(Name + ", first paint (cache built)", "PaintItem of BUTTON alone", ours, ref);
    Button->SetCaption(L"Button");
    TakeTurns(firstPaint, sectionAlone, ours, ref);
    Report(Name + " with a caption, first paint", "PaintItem of BUTTON alone", ours, ref);
    ::RestoreDC(dc, saved);
    return true;
}

// The three kinds of button on Form, each measured alone on it.
bool MeasureOn(TForm* Form, const char* FormName, TsSkinManager* Manager)
{
    const std::string on = std::string(" 75x25 on ") + FormName;
    auto* speed = New<TsSpeedButton>(Form);
    speed->SkinData()->SetSkinSection(L"BUTTON");
    auto* push = New<TsButton>(Form);
    auto* bit = New<TsBitBtn>(Form);
    const std::pair<TControl*, const char*> buttons[] = {
        {speed, "speed button"}, {push, "push button"}, {bit, "bit button"}};
    for (const auto& [b, name] : buttons) {
        b->SetBounds(10, 10, W, H);
        b->SetCaption(L"Button");
        b->SetVisible(false);
        b->SetParent(Form);
        if (auto* w = dynamic_cast<TWinControl*>(b))
            w->HandleNeeded();
    }
    for (const auto& [b, name] : buttons) {
        b->SetVisible(true);
        Application->ProcessMessages();
        if (!Measure(b, name + on, Manager))
            return false;
        b->SetVisible(false);
    }
    return true;
}

} // namespace

int main()
{
    // The skinned form gets its provider here, by hand: no creation hook,
    // no form skinning registered (none, on purpose).
    RegisterFormsServices({});
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    auto* item = static_cast<TsStoredSkin*>(sm->InternalSkins()->Add());
    item->SetName(Widen(KV_INTERNAL_SKIN_NAME));
    item->PackedData->LoadFromFile(Widen(KV_INTERNAL_SKIN_FILE));
    sm->SetSkinName(Widen(KV_INTERNAL_SKIN_NAME));
    if (!sm->Active()) {
        std::printf("the built-in skin did not load\n");
        return 1;
    }

    // An unskinned form: what lies behind a button is the form's colour.
    TForm* plain = TForm::CreateNew(Application);
    plain->SetBounds(0, 0, 320, 200);
    plain->Show();
    // A skinned form: what lies behind is the form's own cache.
    TForm* skinned = TForm::CreateNew(Application);
    skinned->SetBounds(0, 0, 320, 200);
    TsSkinProvider* sp = New<TsSkinProvider>(skinned);
    skinned->Show();
    Application->ProcessMessages();
    if (!sp->SkinData()->Skinned()) {
        std::printf("the skinned form is not skinned\n");
        return 1;
    }
    const bool done = MeasureOn(plain, "an unskinned form", sm.get()) && MeasureOn(skinned, "a skinned form", sm.get());
    delete skinned;
    delete plain;
    return done ? 0 : 1;
}
