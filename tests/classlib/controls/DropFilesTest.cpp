// Files dropped from the shell: a window says it takes them and stops
// again, and a drop's names are read whole (a name far past the old 254
// characters, Korean names, many names), the drop point is given, and the
// drop handle is released once, also for an empty drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/controls/DropFiles.h"
#include "support/DroppedFiles.h"

using namespace droptest;

namespace {

struct TPlainWindow {
    HWND Wnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    ~TPlainWindow() { ::DestroyWindow(Wnd); }
};

} // namespace

TEST(DropFiles, AWindowTakesDroppedFilesAndStops)
{
    TPlainWindow w;
    ASSERT_NE(w.Wnd, nullptr);
    EXPECT_FALSE(AcceptsDroppedFiles(w.Wnd));
    AcceptDroppedFiles(w.Wnd, true);
    EXPECT_TRUE(AcceptsDroppedFiles(w.Wnd));
    AcceptDroppedFiles(w.Wnd, false);
    EXPECT_FALSE(AcceptsDroppedFiles(w.Wnd));
    // No window: nothing to do, nothing taken.
    AcceptDroppedFiles(nullptr, true);
    EXPECT_FALSE(AcceptsDroppedFiles(nullptr));
}

TEST(DropFiles, NamesAreReadWholeWhateverTheirLength)
{
    const std::wstring deep = L"C:\\" + std::wstring(120, L'a') + L"\\" + std::wstring(150, L'b') + L"\\끝.txt";
    ASSERT_GT(deep.size(), 254u);
    std::vector<std::wstring> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(L"C:\\많은\\" + std::to_wstring(i) + L".dat");
    struct Case {
        const char* What;
        std::vector<std::wstring> Names;
    } cases[] = {
        {"one short name", {L"C:\\a.txt"}},
        {"a name longer than 254 characters between two others", {L"C:\\x", deep, L"C:\\y\\"}},
        {"a name of 259 characters, and one of exactly 255",
         {L"C:\\" + std::wstring(256, L'c'), L"C:\\" + std::wstring(252, L'd')}},
        {"Korean names", {L"C:\\가 폴더\\문서.txt", L"D:\\사진"}},
        {"forty names", many},
    };
    for (const Case& c : cases) {
        HDROP drop = MakeDrop(c.Names, POINT{7, 9});
        ASSERT_NE(drop, nullptr);
        {
            TDroppedFiles files(drop);
            ASSERT_EQ(files.Count(), int(c.Names.size())) << c.What;
            for (size_t i = 0; i < c.Names.size(); ++i)
                EXPECT_EQ(files.Name(int(i)), c.Names[i]) << c.What << " #" << i;
            EXPECT_EQ(files.Name(-1), L"") << c.What;
            EXPECT_EQ(files.Name(int(c.Names.size())), L"") << c.What;
            EXPECT_EQ(files.Point().x, 7);
            EXPECT_EQ(files.Point().y, 9);
            EXPECT_FALSE(Released(drop)) << "held while the names are read";
        }
        EXPECT_TRUE(Released(drop)) << c.What;
    }
}

// A drop whose list holds no name (the shell never sends one, but a
// message may carry it): at most an empty name, and released all the same.
TEST(DropFiles, AnEmptyDropIsReleasedToo)
{
    HDROP drop = MakeDrop({});
    {
        TDroppedFiles files(drop);
        EXPECT_LE(files.Count(), 1);
        for (int i = 0; i < files.Count(); ++i)
            EXPECT_EQ(files.Name(i), L"");
    }
    EXPECT_TRUE(Released(drop));
    TDroppedFiles none(nullptr);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Name(0), L"");
}
