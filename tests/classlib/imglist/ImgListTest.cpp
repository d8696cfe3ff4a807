// Image lists: who destroys the handle, size and count from an adopted
// handle, adding and drawing images, and what a change of size does.
#include <gtest/gtest.h>

#include <memory>

#include "classlib/controls/ImgList.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// Makes a W x H 24-bit bitmap filled with one colour and hands ownership to the caller; the tests
// read exact colours back from what it draws into a list.
std::unique_ptr<TBitmap> SolidBitmap(int W, int H, TColor Color)
{
    auto bmp = std::make_unique<TBitmap>(W, H, pf24bit);
    bmp->Canvas()->Brush()->SetColor(Color);
    bmp->Canvas()->FillRect(TRect(0, 0, W, H));
    return bmp;
}

// A mask with the left half image (black) and the right half background (white).
std::unique_ptr<TBitmap> HalfMask(int W, int H)
{
    // Starts all white and paints columns 0 to W / 2 - 1 black. For W = 8, columns 0 to 3 are the
    // image part and 4 to 7 the background; an odd W leaves the black half the narrower.
    auto mask = SolidBitmap(W, H, clWhite);
    mask->Canvas()->Brush()->SetColor(clBlack);
    mask->Canvas()->FillRect(TRect(0, 0, W / 2, H));
    return mask;
}

// Counts calls to Changed; it serves both as a list's OnChange and as the target of change links.
struct TChangeCounter : TObject {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
};

TEST(ImageList, SharedHandleOutlivesTheListOwnedOneDoesNot)
{
    // Made outside any TImageList and given one image, so its count after the list is gone shows
    // the list left it alone.
    HIMAGELIST shared = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    ASSERT_NE(shared, nullptr);
    auto bmp = SolidBitmap(8, 8, clRed);
    ASSERT_EQ(ImageList_Add(shared, bmp->Handle(), nullptr), 0);
    {
        // Scoped so that the list's destructor runs before the checks below.
        TImageList list(nullptr);
        list.SetShareImages(true);
        list.SetHandle(shared);
    }
    EXPECT_EQ(ImageList_GetImageCount(shared), 1) << "the shared list must still answer";
    EXPECT_TRUE(ImageList_Destroy(shared));

    HIMAGELIST owned = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    {
        TImageList list(nullptr);
        list.SetHandle(owned);
    }
    // ImageList_Destroy fails on a handle already destroyed, which is how the test sees that the
    // list destroyed it.
    EXPECT_FALSE(ImageList_Destroy(owned)) << "the list destroyed the handle it owned";
}

TEST(ImageList, ReplacingAHandleDestroysOnlyAnOwnedOne)
{
    HIMAGELIST first = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    HIMAGELIST second = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    TImageList list(nullptr);
    list.SetHandle(first);
    // The list owns first, since ShareImages is off, so taking second destroys first.
    list.SetHandle(second);
    EXPECT_FALSE(ImageList_Destroy(first));
    // Setting no handle destroys second and leaves the list without one.
    list.SetHandle(nullptr);
    EXPECT_FALSE(ImageList_Destroy(second));
    EXPECT_FALSE(list.HandleAllocated());
}

TEST(ImageList, SizeAndCountComeFromAnAdoptedHandle)
{
    HIMAGELIST h = ImageList_Create(24, 20, ILC_COLOR32 | ILC_MASK, 2, 2);
    // ImageList_Add cuts the 48-pixel-wide bitmap into two 24-pixel images and returns the index
    // of the first, 0.
    auto bmp = SolidBitmap(48, 20, clRed); // two images side by side
    ASSERT_EQ(ImageList_Add(h, bmp->Handle(), nullptr), 0);

    TImageList list(nullptr);
    // Before it has any handle the list reports 16 x 16 and no images; after SetHandle it reports
    // the handle's 24 x 20 and 2.
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    EXPECT_EQ(list.Count(), 0);
    list.SetHandle(h);
    EXPECT_EQ(list.Width(), 24);
    EXPECT_EQ(list.Height(), 20);
    EXPECT_EQ(list.Count(), 2);
    // Clear empties the list but keeps the same handle.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Handle(), h);
}

TEST(ImageList, AddedImagesDrawWithTheirMaskAndOutOfRangeDrawsNothing)
{
    TImageList list(nullptr);
    list.SetWidth(8);
    list.SetHeight(8);
    TChangeCounter counter;
    list.SetOnChange(Bind(&counter, &TChangeCounter::Changed));

    auto image = SolidBitmap(8, 8, clRed);
    auto mask = HalfMask(8, 8);
    EXPECT_EQ(list.Add(image.get(), mask.get()), 0);
    // A missing image adds nothing, returns -1 and raises no OnChange, so Calls stays at the 1
    // from the first Add.
    EXPECT_EQ(list.Add(nullptr, nullptr), -1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(counter.Calls, 1);

    TBitmap target(20, 20, pf24bit);
    target.Canvas()->Brush()->SetColor(clBlue);
    target.Canvas()->FillRect(TRect(0, 0, 20, 20));
    // Drawn at (4, 4) the image covers 4 to 11: (5, 5) is its column 1, under the mask's black
    // half, and (10, 5) its column 6, under the white half. Indexes 1 and -1 name no image and
    // leave (0, 0) blue, and (13, 13) lies outside the drawn image.
    list.Draw(target.Canvas(), 4, 4, 0);
    list.Draw(target.Canvas(), 0, 0, 1);  // no such image
    list.Draw(target.Canvas(), 0, 0, -1);
    EXPECT_EQ(target.Canvas()->Pixels(5, 5), clRed) << "masked-in half";
    EXPECT_EQ(target.Canvas()->Pixels(10, 5), clBlue) << "masked-out half keeps the background";
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(13, 13), clBlue);
}

TEST(ImageList, DisabledDrawPaintsTheSilhouetteInShadowColours)
{
    TImageList list(nullptr);
    list.SetWidth(8);
    list.SetHeight(8);
    auto image = SolidBitmap(8, 8, clRed);
    auto mask = HalfMask(8, 8);
    ASSERT_EQ(list.Add(image.get(), mask.get()), 0);

    TBitmap target(20, 20, pf24bit);
    target.Canvas()->Brush()->SetColor(clBlue);
    target.Canvas()->FillRect(TRect(0, 0, 20, 20));
    // The last argument, false, draws the image disabled.
    list.Draw(target.Canvas(), 4, 4, 0, false);
    // Both sides go through ColorToRGB, so a system colour compares by its RGB value.
    EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(5, 5)), ColorToRGB(static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW))));
    EXPECT_EQ(target.Canvas()->Pixels(10, 5), clBlue);
}

TEST(ImageList, ABackgroundColourFillsTheMaskedOutPart)
{
    TImageList list(nullptr);
    list.SetWidth(8);
    list.SetHeight(8);
    // Set before the first Add, which makes the handle.
    list.SetBkColor(clLime);
    auto image = SolidBitmap(8, 8, clRed);
    auto mask = HalfMask(8, 8);
    ASSERT_EQ(list.Add(image.get(), mask.get()), 0);
    EXPECT_EQ(list.BkColor(), clLime) << "kept by the handle made after it was set";

    TBitmap target(20, 20, pf24bit);
    target.Canvas()->Brush()->SetColor(clBlue);
    target.Canvas()->FillRect(TRect(0, 0, 20, 20));
    list.Draw(target.Canvas(), 4, 4, 0);
    EXPECT_EQ(target.Canvas()->Pixels(5, 5), clRed);
    // Lime rather than the target's blue: the background colour fills the masked-out half.
    EXPECT_EQ(target.Canvas()->Pixels(10, 5), clLime);
}

TEST(ImageList, AddIconUsesTheListSize)
{
    TImageList list(nullptr);
    TIcon icon;
    icon.SetHandle(LoadIconW(nullptr, IDI_APPLICATION));
    // A default list is 16 wide, and adding the icon leaves that width as it is.
    EXPECT_EQ(list.AddIcon(&icon), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), 16);
    TIcon empty;
    EXPECT_EQ(list.AddIcon(&empty), -1);
    // Lets go of the handle LoadIconW returned before icon's destructor runs.
    icon.ReleaseHandle(); // a shared system icon
}

TEST(ImageList, ANewSizeLetsASharedListGoUntouched)
{
    HIMAGELIST shared = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    auto bmp = SolidBitmap(8, 8, clRed);
    ImageList_Add(shared, bmp->Handle(), nullptr);

    TImageList list(nullptr);
    list.SetShareImages(true);
    list.SetHandle(shared);
    // A new width does not apply to a shared handle, so the list makes its own empty 12 x 8 list
    // and stops sharing.
    list.SetWidth(12);
    EXPECT_NE(list.Handle(), shared);
    EXPECT_FALSE(list.ShareImages()) << "the new list is the list's own";
    EXPECT_EQ(list.Width(), 12);
    EXPECT_EQ(list.Height(), 8);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ImageList_GetImageCount(shared), 1) << "the shared list keeps its images";
    // The list no longer refers to shared, so the test destroys it itself.
    ImageList_Destroy(shared);

    // A height of 0 is refused with EInvalidOperation.
    EXPECT_THROW(list.SetHeight(0), EInvalidOperation);
}

TEST(ImageList, PublishedPropertiesAndRegistration)
{
    TImageList list(nullptr);
    // GetClass finds the class by its registered name.
    EXPECT_EQ(GetClass(L"TImageList").Name(), UnicodeString(L"TImageList"));
    for (const wchar_t* name : {L"AllocBy", L"BkColor", L"Height", L"Masked", L"ShareImages", L"Width", L"OnChange"})
        EXPECT_TRUE(HasProperty(&list, name)) << name;
    SetIntProp(&list, L"Width", 32);
    EXPECT_EQ(list.Width(), 32);
    // An unset background colour reads back as clNone.
    EXPECT_EQ(GetIntProp(&list, L"BkColor"), clNone);
}

} // namespace

TEST(ImageList, ChangeLinksHearEveryChangeUntilEitherSideGoes)
{
    TChangeCounter a, b;
    // Created with new so that deleting it can be checked while the links still exist.
    auto* list = new TImageList(nullptr);
    TChangeLink first, second;
    first.OnChange = Bind(&a, &TChangeCounter::Changed);
    second.OnChange = Bind(&b, &TChangeCounter::Changed);
    list->RegisterChanges(&first);
    // A second registration of the same link adds nothing: a.Calls is 1 after one Add.
    list->RegisterChanges(&first);  // once only
    {
        TChangeLink gone;
        // gone is destroyed at the end of this block, before Add; a link left registered would be
        // called after it was freed.
        list->RegisterChanges(&gone);
    }  // freed first: it leaves the list
    list->RegisterChanges(&second);
    auto bmp = SolidBitmap(16, 16, clRed);
    list->Add(bmp.get(), nullptr);
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 1);
    // A registered link's Sender is the list it is registered with.
    EXPECT_EQ(first.Sender(), list);

    list->UnRegisterChanges(&second);
    EXPECT_EQ(second.Sender(), nullptr);
    // Unregistering clears Sender and stops the calls, so this Clear reaches a only.
    list->Clear();
    EXPECT_EQ(a.Calls, 2);
    EXPECT_EQ(b.Calls, 1);

    delete list;  // the remaining link is let go
    EXPECT_EQ(first.Sender(), nullptr);
}
