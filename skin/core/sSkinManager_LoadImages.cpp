// The loader's images: the master image, one ma entry per image value of
// the description, of an internal skin's unpacked images and of the common
// sections.
#include <memory>
#include <string_view>

#include "classlib/graphics/Graphics.h"
#include "classlib/graphics/Jpeg.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvSkinPack.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager_Description.h"
#include "skin/core/sSkinManager_ImageValue.h"
#include "skin/core/sSkinManager_Load.h"
#include "skin/core/sSkinManager_Stored.h"
#include "skin/paint/kvPNG.h"
#include "skin/paint/kvPNG_Draw.h"

namespace {

// The search is exact and case-sensitive, so callers that want any case pass upper-cased text, as
// AddCommonImages does with the value before testing for ".BMP" and ":".
bool Contains(const UnicodeString& S, const wchar_t* Sub)
{
    return S.find(Sub) != UnicodeString::npos;
}

// True only for the master bitmap key of GLOBALINFO, in any case. AddDescriptionImages skips that
// key because LoadMasterBitmap reads it on its own.
bool IsMasterKey(std::wstring_view Section, std::wstring_view Key)
{
    static const std::wstring_view global = s_GlobalInfo, master = s_MasterBitmap;
    return SameText(Section, global) && SameText(Key, master);
}

// A copy of Source in 24 bits, with its transparency settings.
std::unique_ptr<TBitmap> Copy24(TBitmap* Source)
{
    auto b = std::make_unique<TBitmap>();
    b->Assign(Source);
    // The pixel format changes only on the copy, so the stored source keeps its own format.
    b->SetPixelFormat(pf24bit);
    return b;
}

} // namespace

TsSkinLoader::TsSkinLoader(TsSkinStore& Target, TsSkinStore& Skin, const TsSkinSource& Source,
                           const TsSkinLoadSettings& Settings)
    : FTarget(Target), FSkin(Skin), FSource(Source), FSettings(Settings)
{
}

// ---------------------------------------------------------------------------
// Image files.

TStream* TsSkinLoader::OpenImage(const UnicodeString& Name, std::unique_ptr<TStream>& Owned) const
{
    // An empty name opens nothing. With no master bitmap key, LoadMasterBitmap therefore still
    // makes a master, but an empty one.
    if (Name.empty())
        return nullptr;
    // A packed skin serves images only from its own file list and never falls back to disk. Name
    // is compared exactly with the upper-cased file names, so it must already be upper-case to
    // match.
    if (FSource.sc) {
        const std::vector<TkvImageItem>& files = FSource.sc->Files;
        // Upper-cased once per load, not once per image looked up.
        if (FPackedNames.size() != files.size()) {
            FPackedNames.clear();
            for (const TkvImageItem& f : files)
                FPackedNames.push_back(AnsiUpperCase(f.FileName));
        }
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i].FileStream && FPackedNames[i] == Name) {
                // The pack keeps one stream per file and hands out that same stream every time, so
                // it is rewound first; a second load of the same file would otherwise start where
                // the first one stopped. Owned stays empty here.
                files[i].FileStream->SetPosition(0);
                return files[i].FileStream;
            }
        return nullptr;
    }
    // A name containing a colon is used as a full path; any other name is appended to SkinPath
    // exactly as written.
    const UnicodeString path = Contains(Name, L":") ? Name : FSource.SkinPath + Name;
    if (!FileExists(path))
        return nullptr;
    // Owned keeps the file open for as long as the caller holds it. The returned pointer is valid
    // only while Owned lives.
    Owned = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
    return Owned.get();
}

std::unique_ptr<TBitmap> TsSkinLoader::LoadBitmap(const UnicodeString& Name, bool Png) const
{
    std::unique_ptr<TStream> owned;
    TStream* s = OpenImage(Name, owned);
    if (!s)
        return nullptr;
    auto bmp = std::make_unique<TBitmap>();
    // A PNG is decoded by TPNGGraphic and assigned into the bitmap; any other name here is read as
    // a BMP.
    if (Png) {
        TPNGGraphic png;
        png.LoadFromStream(s);
        bmp->Assign(&png);
        // Painting reads skin images as 24- or 32-bit pixels; a PNG without
        // alpha may decode to a palette.
        if (bmp->PixelFormat() != pf32bit)
            bmp->SetPixelFormat(pf24bit);
        UpdateTransPixels(bmp.get());
    } else {
        bmp->LoadFromStream(s);
    }
    // A decoded image of zero width counts as no image, so the caller adds no entry.
    if (bmp->Width() <= 0)
        return nullptr;
    return bmp;
}

std::unique_ptr<TJPEGImage> TsSkinLoader::LoadJpeg(const UnicodeString& Name) const
{
    std::unique_ptr<TStream> owned;
    TStream* s = OpenImage(Name, owned);
    if (!s)
        return nullptr;
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(s);
    if (jpeg->Width() <= 0)
        return nullptr;
    return jpeg;
}

// ---------------------------------------------------------------------------
// Entries.

TsMaskData TsSkinLoader::NewEntry(std::wstring_view Section, std::wstring_view Key) const
{
    // The names are copied out of the views, so the entry does not depend on the description's
    // text. Manager is always the target store's owner.
    TsMaskData m;
    m.ClassName = Section;
    m.PropertyName = Key;
    m.Manager = FTarget.StoreOwner;
    return m;
}

void TsSkinLoader::Append(TsMaskData& m, std::unique_ptr<TBitmap> Bmp)
{
    // m is done with: its names move into the table.
    m.Bmp = nullptr;
    // The bitmap is released only after push_back has succeeded. If growing the table throws, the
    // unique_ptr still owns the bitmap and frees it.
    FSkin.ma.push_back(std::move(m));
    FSkin.ma.back().Bmp = Bmp.release();
}

// ---------------------------------------------------------------------------

void TsSkinLoader::LoadAllMasks()
{
    // The old bitmaps are freed before anything is read. The common images come last because
    // AddCommonImages tests the master bitmap that the earlier steps made.
    FSkin.FreeBitmaps();
    if (FSource.SkinFile) {
        LoadMasterBitmap();
        AddDescriptionImages();
    } else if (FSource.Stored) {
        AddStoredImages();
    } else {
        return;
    }
    AddCommonImages();
}

void TsSkinLoader::LoadMasterBitmap()
{
    const UnicodeString name = FSource.SkinFile->ReadString(s_GlobalInfo, s_MasterBitmap, UnicodeString());
    auto master = std::make_unique<TBitmap>();
    std::unique_ptr<TStream> owned;
    if (TStream* s = OpenImage(name, owned))
        master->LoadFromStream(s);
    // This runs even when no file was opened, so the master is always a 24-bit DIB with fuchsia as
    // its transparent colour, though possibly empty.
    master->SetPixelFormat(pf24bit);
    master->SetTransparent(true);
    master->SetTransparentColor(clFuchsia);
    master->SetHandleType(bmDIB);
    FSkin.MasterBitmap = master.release();
}

const TsDescriptionEntries& TsSkinLoader::Entries()
{
    // The entries are read at most once per loader and shared with the section loader. The flag is
    // set even when there is no SkinFile, so later calls return the empty list.
    if (!FEntriesRead && FSource.SkinFile)
        FEntries = ReadEntries(FSource.SkinFile);
    FEntriesRead = true;
    return FEntries;
}

void TsSkinLoader::AddDescriptionImages()
{
    // At most an image a key: the table is not regrown as it fills.
    FSkin.ma.reserve(FSkin.ma.size() + Entries().Items.size());
    for (const TsDescriptionEntry& e : Entries())
        if (!IsMasterKey(e.Section, e.Key))
            AddImage(e.Section, e.Key, e.HasValue ? e.Value : std::wstring_view());
}

void TsSkinLoader::AddImage(std::wstring_view Section, std::wstring_view Key, std::wstring_view Value)
{
    if (IsTextKey(Key))
        return;
    TsImageValue v;
    try {
        // A parse error is raised again with the section, key and value added, so a damaged skin
        // names the entry that failed.
        v = ParseImageValue(Value);
    } catch (const EConvertError& e) {
        throw EConvertError(L"Skin section " + UnicodeString(Section) + L", key " + UnicodeString(Key) + L" (" +
                            QuotedValue(UnicodeString(Value)) + L"): " + QuotedValue(e.Message()));
    }
    // Patterns are read by the pattern loader; most values are no image.
    if (v.Form == ifJpeg || v.Form == ifNone)
        return;
    TsMaskData m = NewEntry(Section, Key);
    switch (v.Form) {
    case ifFile:
        AddFileImage(m, v);
        break;
    case ifGlyph:
        // A glyph is a rectangle of the master bitmap, so its entry carries no bitmap of its own.
        m.R = v.R;
        m.ImageCount = ClampTo<int16_t>(v.ImageCount);
        m.MaskType = ClampTo<int16_t>(v.MaskType);
        m.ImgType = itisaGlyph;
        Append(m, nullptr);
        break;
    case ifBorder:
        m.R = v.R;
        m.WL = ClampTo<int16_t>(v.WL);
        m.WT = ClampTo<int16_t>(v.WT);
        m.WR = ClampTo<int16_t>(v.WR);
        m.WB = ClampTo<int16_t>(v.WB);
        m.ImageCount = ClampTo<int16_t>(v.ImageCount);
        m.MaskType = ClampTo<int16_t>(v.MaskType);
        m.DrawMode = ClampTo<int16_t>(v.DrawMode);
        m.BorderWidth = ClampTo<int16_t>(v.BorderWidth);
        m.ImgType = itisaBorder;
        DeriveBorderWidths(m);
        Append(m, nullptr);
        break;
    case ifTexture:
        m.R = v.R;
        m.DrawMode = ClampTo<int16_t>(v.DrawMode);
        m.MaskType = ClampTo<int16_t>(v.MaskType);
        // A texture always counts as a single image.
        m.ImageCount = 1;
        m.ImgType = itisaTexture;
        Append(m, nullptr);
        break;
    case ifRegion:
        AddRegion(m, v);
        break;
    case ifPlainBmp:
        // A plain BMP that cannot be found or decodes empty adds no entry.
        if (std::unique_ptr<TBitmap> b = LoadBitmap(v.FileName, false))
            AddPlainBmp(m, std::move(b));
        break;
    case ifJpeg:
    case ifNone:
        break;
    }
}

void TsSkinLoader::AddFileImage(TsMaskData& m, const TsImageValue& v)
{
    // The extension is taken as written: "button.bmp" names no image here.
    const bool bmp = Contains(v.FileName, L".BMP");
    if (!bmp && !Contains(v.FileName, L".PNG"))
        return;
    // The PNG flag is !bmp, so a name containing both ".BMP" and ".PNG" is loaded as a BMP.
    std::unique_ptr<TBitmap> b = LoadBitmap(v.FileName, !bmp);
    if (!b)
        return;
    m.ImageCount = ClampTo<int16_t>(v.ImageCount);
    m.MaskType = ClampTo<int16_t>(v.MaskType);
    m.ImgType = ImgTypeOf(v.ImgType);
    // File images always get draw mode 4, and R spans the whole loaded bitmap.
    m.DrawMode = 4;
    m.R = TRect(0, 0, b->Width(), b->Height());
    if (v.HasWidths) {
        m.WL = ClampTo<int16_t>(v.WL);
        m.WT = ClampTo<int16_t>(v.WT);
        m.WR = ClampTo<int16_t>(v.WR);
        m.WB = ClampTo<int16_t>(v.WB);
    } else {
        DeriveBorderWidths(m);
    }
    // A BMP used as a texture keeps its pixel format, and other BMPs become 24-bit. PNGs keep the
    // 24 or 32 bits that LoadBitmap gave them.
    if (bmp && m.ImgType != itisaTexture)
        b->SetPixelFormat(pf24bit);
    Append(m, std::move(b));
}

void TsSkinLoader::AddPlainBmp(TsMaskData& m, std::unique_ptr<TBitmap> Bmp)
{
    // A plain file is a three-state border over its mask in the lower half.
    Bmp->SetPixelFormat(pf24bit);
    // Plain and region entries get upper-cased names, while file, glyph, border and texture
    // entries keep the case in which they were written.
    m.ClassName = AnsiUpperCase(m.ClassName);
    m.PropertyName = AnsiUpperCase(m.PropertyName);
    m.MaskType = 1;
    m.ImageCount = 3;
    m.ImgType = itisaBorder;
    m.R = TRect(0, 0, Bmp->Width(), Bmp->Height());
    // Each of the three states is a third of the width, with borders a third of that; the image is
    // the upper half, with borders a third of that. For example, a 270×120 file gives WL = WR = 30
    // and WT = WB = 20.
    m.WL = m.WR = ClampTo<int16_t>(Bmp->Width() / 9);
    m.WT = m.WB = ClampTo<int16_t>(Bmp->Height() / 6);
    Append(m, std::move(Bmp));
}

void TsSkinLoader::AddRegion(TsMaskData& m, const TsImageValue& v)
{
    m.ClassName = AnsiUpperCase(m.ClassName);
    m.PropertyName = AnsiUpperCase(m.PropertyName);
    m.R = v.R;
    // Defaults for a region: at least one image, a negative mask type or border width becomes 0,
    // and the draw mode is 1 when none is given.
    m.ImageCount = ClampTo<int16_t>(v.ImageCount < 1 ? 1 : v.ImageCount);
    m.MaskType = ClampTo<int16_t>(v.MaskType < 0 ? 0 : v.MaskType);
    m.BorderWidth = ClampTo<int16_t>(v.BorderWidth < 0 ? 0 : v.BorderWidth);
    m.DrawMode = ClampTo<int16_t>(v.HasDrawMode ? v.DrawMode : 1);
    DeriveBorderWidths(m);
    Append(m, nullptr);
}

void TsSkinLoader::AddStoredImages()
{
    TsStoredSkin* stored = FSource.Stored;
    // The stored master is copied only when it has pixels; otherwise FSkin.MasterBitmap stays as
    // FreeBitmaps left it. The transparency of the source is set on the copy explicitly.
    if (!stored->MasterBitmap()->Empty()) {
        std::unique_ptr<TBitmap> master = Copy24(stored->MasterBitmap());
        master->SetTransparent(stored->MasterBitmap()->Transparent());
        master->SetTransparentColor(stored->MasterBitmap()->TransparentColor());
        FSkin.MasterBitmap = master.release();
    }
    for (int i = 0; i < stored->Images()->Count(); ++i) {
        TsSkinImage* item = stored->Images()->GetItem(i);
        TsMaskData m = NewEntry(AnsiUpperCase(item->FClassName), AnsiUpperCase(item->FPropertyName));
        std::unique_ptr<TBitmap> own;
        // An item with its own image spans that copy. Without one, it names a rectangle of the
        // master bitmap.
        if (!item->FImage->Empty()) {
            own = Copy24(item->FImage);
            m.R = TRect(0, 0, own->Width(), own->Height());
        } else {
            m.R = TRect(item->FLeft, item->FTop, item->FRight, item->FBottom);
        }
        m.ImageCount = ClampTo<int16_t>(item->FImageCount);
        m.MaskType = ClampTo<int16_t>(item->FMaskType);
        m.BorderWidth = ClampTo<int16_t>(item->FBorderWidth);
        m.ImgType = item->FImgType;
        m.WL = ClampTo<int16_t>(item->FWL);
        m.WT = ClampTo<int16_t>(item->FWT);
        m.WR = ClampTo<int16_t>(item->FWR);
        m.WB = ClampTo<int16_t>(item->FWB);
        m.DrawMode = ClampTo<int16_t>(item->FStretchMode);
        // An image count of 0 is taken as a three-state image with a mask, the same layout as a
        // plain BMP.
        if (m.ImageCount == 0) {
            m.ImageCount = 3;
            m.MaskType = 1;
        }
        DeriveBorderWidths(m);
        Append(m, std::move(own));
    }
}

void TsSkinLoader::AddCommonImages()
{
    if (!FSettings.CommonSections || FSettings.CommonSections->Count() == 0)
        return;
    TMemIniFile common;
    common.SetStrings(FSettings.CommonSections);
    std::unique_ptr<TStringList> sections(new TStringList), keys(new TStringList);
    common.ReadSections(sections.get());
    // Regions are rectangles of the master bitmap, so they are skipped when there is no master or
    // it is empty.
    const bool master = FSkin.MasterBitmap && !FSkin.MasterBitmap->Empty();
    for (int s = 0; s < sections->Count(); ++s) {
        const UnicodeString section = sections->Strings(s);
        // The global values of the common text hold no images.
        if (AnsiUpperCase(section) == s_GlobalInfo)
            continue;
        common.ReadSection(section, keys.get());
        for (int k = 0; k < keys->Count(); ++k) {
            const UnicodeString key = keys->Strings(k);
            // A missing value reads as "-".
            const UnicodeString value = common.ReadString(section, key, L"-");
            TsMaskData m = NewEntry(section, key);
            if (ImageFormOf(value) == ifRegion) {
                if (master)
                    AddRegion(m, ParseImageValue(value));
                continue;
            }
            const UnicodeString upper = AnsiUpperCase(value);
            if (!Contains(upper, L".BMP"))
                continue;
            // Common images are files beside the skin even for a packed one.
            const UnicodeString path = Contains(upper, L":") ? upper : FSource.SkinPath + upper;
            if (!FileExists(path))
                continue;
            auto b = std::make_unique<TBitmap>();
            b->LoadFromFile(path);
            // Only a bitmap with a positive width becomes a plain three-state border entry.
            if (b->Width() > 0)
                AddPlainBmp(m, std::move(b));
        }
    }
}
