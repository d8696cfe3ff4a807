// What the viewer's windows need of the built-in skin, and readers for the
// files the build drew (the skin folder, the packed skin, the pictures).
// The expectations are written out here, apart from the builder, so that a
// slip in the builder shows as a difference.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/IniFiles.h"

#ifndef KV_BUILT_SKIN
#error "KV_BUILT_SKIN names the skin folder of the build"
#endif

namespace builtin {

// Joins KV_BUILT_SKIN and rel with a forward slash; each byte of the narrow folder name becomes
// one wide character.
inline std::wstring Path(const std::wstring& rel)
{
    const std::string base = KV_BUILT_SKIN;
    return std::wstring(base.begin(), base.end()) + L"/" + rel;
}

inline std::vector<uint8_t> FileBytes(const std::wstring& path)
{
    // Each wide character is narrowed to one byte for the stream's file name.
    std::ifstream f(std::string(path.begin(), path.end()), std::ios::binary);
    // Reads the whole file; if it cannot be opened the stream has failed, the iterator equals the
    // end at once, and the vector is empty.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct Rgb {
    int R, G, B;
    // Defaulted comparison: equal when all three channels match.
    bool operator==(const Rgb&) const = default;
};

// Splits 0xRRGGBB into channels, for example Hex(0xFF8000) gives {255, 128, 0}; the top byte is
// ignored.
inline Rgb Hex(uint32_t v) { return {int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255}; }

// The colour named Key, used where pictures or masks are compared against it.
inline constexpr Rgb Key{255, 0, 255};
inline constexpr Rgb White{255, 255, 255};

// An image of the minimum set: '@' glyph or '^' nine-piece border.
struct WantedImage {
    // The options section the image is read from; the same section may carry several images under
    // different keys.
    const wchar_t* Section;
    const wchar_t* Key;
    // '@' for a glyph, '^' for a nine-piece border; it must match the first character of the
    // stored value.
    wchar_t Form;
    // FrameW and FrameH are the size of one frame; the image holds Frames of them side by side.
    int Frames, FrameW, FrameH;
    // Border widths and draw mode apply only to '^' images; '@' entries leave them at zero.
    int WL = 0, WT = 0, WR = 0, WB = 0, DrawMode = 0;
};

inline const std::vector<WantedImage>& MinimumImages()
{
    // Built once on the first call and shared afterwards; lookups must match section and key
    // together, since the scroll button sections each hold a border and a glyph.
    static const std::vector<WantedImage> images = {
        {L"GLOBALINFO", L"BICONCLOSE", '@', 3, 26, 18},
        {L"GLOBALINFO", L"BICONMAX", '@', 3, 26, 18},
        {L"GLOBALINFO", L"BICONNORM", '@', 3, 26, 18},
        {L"GLOBALINFO", L"BICONMIN", '@', 3, 26, 18},
        {L"GLOBALINFO", L"BICONHELP", '@', 3, 26, 18},
        {L"GLOBALINFO", L"SICONCLOSE", '@', 3, 20, 16},
        {L"GLOBALINFO", L"SICONMAX", '@', 3, 20, 16},
        {L"GLOBALINFO", L"SICONNORM", '@', 3, 20, 16},
        {L"GLOBALINFO", L"SICONMIN", '@', 3, 20, 16},
        {L"GLOBALINFO", L"SICONHELP", '@', 3, 20, 16},
        {L"GLOBALINFO", L"CHECK", '@', 3, 12, 12},
        {L"GLOBALINFO", L"BOXCHECKED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"BOXUNCHECKED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"BOXGRAYED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"RADIOCHECKED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"RADIOUNCHECKED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"RADIOGRAYED", '@', 3, 12, 12},
        {L"GLOBALINFO", L"SMALLCHECKED", '@', 3, 10, 10},
        {L"GLOBALINFO", L"SMALLUNCHECKED", '@', 3, 10, 10},
        {L"GLOBALINFO", L"SMALLGRAYED", '@', 3, 10, 10},
        {L"GLOBALINFO", L"GRIPIMAGE", '@', 1, 12, 12},
        {L"FORM", L"BORDERSMASK", '^', 2, 9, 9, 4, 4, 4, 4, 0},
        {L"FORMTITLE", L"BORDERSMASK", '^', 2, 13, 8, 6, 6, 6, 1, 0},
        {L"BUTTON", L"BORDERSMASK", '^', 3, 9, 9, 4, 4, 4, 4, 4},
        {L"MAINMENU", L"BORDERSMASK", '^', 1, 7, 7, 3, 3, 3, 3, 0},
        {L"MENUITEM", L"BORDERSMASK", '^', 2, 7, 7, 3, 3, 3, 3, 2},
        {L"DIVIDERV", L"BORDERSMASK", '^', 1, 3, 2, 1, 1, 1, 1, 0},
        {L"SCROLLBTNLEFT", L"BORDERSMASK", '^', 3, 17, 17, 8, 8, 8, 8, 6},
        {L"SCROLLBTNRIGHT", L"BORDERSMASK", '^', 3, 17, 17, 8, 8, 8, 8, 6},
        {L"SCROLLBTNTOP", L"BORDERSMASK", '^', 3, 17, 17, 8, 8, 8, 8, 6},
        {L"SCROLLBTNBOTTOM", L"BORDERSMASK", '^', 3, 17, 17, 8, 8, 8, 8, 6},
        {L"SCROLLBTNLEFT", L"GLYPHMASK", '@', 3, 8, 8},
        {L"SCROLLBTNRIGHT", L"GLYPHMASK", '@', 3, 8, 8},
        {L"SCROLLBTNTOP", L"GLYPHMASK", '@', 3, 8, 8},
        {L"SCROLLBTNBOTTOM", L"GLYPHMASK", '@', 3, 8, 8},
        {L"SCROLLSLIDERH", L"BORDERSMASK", '^', 3, 13, 17, 6, 8, 6, 8, 4},
        {L"SCROLLSLIDERV", L"BORDERSMASK", '^', 3, 17, 13, 8, 6, 8, 6, 4},
        // Plain and focused field.
        {L"EDIT", L"BORDERSMASK", '^', 2, 5, 5, 2, 2, 2, 2, 0},
    };
    return images;
}

// Text values of the minimum set, exactly as written.
struct WantedText {
    // Section and key are as in the options file.
    const wchar_t* Section;
    const wchar_t* Key;
    const wchar_t* Value;
};

inline const std::vector<WantedText>& MinimumTexts()
{
    // Each PARENTCLASS value names a section that also appears in this table.
    static const std::vector<WantedText> texts = {
        {L"GLOBALINFO", L"VERSION", L"6.4"},
        {L"GLOBALINFO", L"AUTHOR", L"Viewer team"},
        {L"GLOBALINFO", L"DESCRIPTION", L"Calm blue-grey built-in skin"},
        {L"GLOBALINFO", L"MASTERBITMAP", L"MASTER.BMP"},
        {L"GLOBALINFO", L"COLOR", L"16052718"},
        {L"GLOBALINFO", L"HOTCOLOR", L"16777215"},
        {L"GLOBALINFO", L"FONTCOLOR", L"3812126"},
        {L"GLOBALINFO", L"TCTOP", L"11431727"},
        {L"GLOBALINFO", L"TCBOTTOM", L"8741183"},
        {L"GLOBALINFO", L"BORDERCOLOR", L"16711935"},
        {L"GLOBALINFO", L"SHADOW1COLOR", L"0"},
        {L"GLOBALINFO", L"SHADOW1OFFSET", L"0"},
        {L"GLOBALINFO", L"SHADOW1BLUR", L"-1"},
        {L"GLOBALINFO", L"SHADOW1TRANSPARENCY", L"0"},
        {L"GLOBALINFO", L"BISPACE", L"2"},
        {L"GLOBALINFO", L"BIVALIGN", L"0"},
        {L"GLOBALINFO", L"BIRIGHT", L"2"},
        {L"GLOBALINFO", L"BILEFT", L"4"},
        {L"GLOBALINFO", L"BIKEEPHUE", L"0"},
        {L"FORM", L"COLOR", L"16052718"},
        {L"FORM", L"HOTCOLOR", L"16052718"},
        {L"FORM", L"FONTCOLOR", L"3812126"},
        {L"FORM", L"HOTFONTCOLOR", L"3812126"},
        {L"FORM", L"GIVEOWNFONT", L"TRUE"},
        {L"FORMTITLE", L"GRADIENTPERCENT", L"100"},
        {L"FORMTITLE", L"GRADIENTDATA", L"15855339;15394530;100;0;0"},
        {L"FORMTITLE", L"HOTGRADIENTPERCENT", L"100"},
        {L"FORMTITLE", L"HOTGRADIENTDATA", L"15656412;15063244;100;0;0"},
        {L"FORMTITLE", L"COLOR", L"15394530"},
        {L"FORMTITLE", L"HOTCOLOR", L"15063244"},
        {L"FORMTITLE", L"FONTCOLOR", L"7299670"},
        {L"FORMTITLE", L"HOTFONTCOLOR", L"3812126"},
        {L"DIALOG", L"PARENTCLASS", L"FORM"},
        {L"BUTTON", L"GRADIENTPERCENT", L"100"},
        {L"BUTTON", L"GRADIENTDATA", L"16645371;15854824;100;0;0"},
        {L"BUTTON", L"HOTGRADIENTPERCENT", L"100"},
        {L"BUTTON", L"HOTGRADIENTDATA", L"16777215;16050913;100;0;0"},
        {L"BUTTON", L"COLOR", L"15854824"},
        {L"BUTTON", L"HOTCOLOR", L"16050913"},
        {L"BUTTON", L"FONTCOLOR", L"3812126"},
        {L"BUTTON", L"HOTFONTCOLOR", L"4007440"},
        {L"BUTTON", L"SHOWFOCUS", L"TRUE"},
        {L"SPEEDBUTTON_SMALL", L"PARENTCLASS", L"BUTTON"},
        {L"SPEEDBUTTON", L"PARENTCLASS", L"BUTTON"},
        {L"MAINMENU", L"COLOR", L"16579578"},
        {L"MAINMENU", L"FONTCOLOR", L"3812126"},
        {L"MENUITEM", L"COLOR", L"16579578"},
        {L"MENUITEM", L"TRANSPARENCY", L"100"},
        {L"MENUITEM", L"HOTTRANSPARENCY", L"0"},
        {L"MENUITEM", L"HOTCOLOR", L"15853276"},
        {L"MENUITEM", L"FONTCOLOR", L"3812126"},
        {L"MENUITEM", L"HOTFONTCOLOR", L"4007440"},
        {L"ICOLINE", L"COLOR", L"16118253"},
        {L"TOOLBAR", L"COLOR", L"16118253"},
        {L"TOOLBAR", L"FONTCOLOR", L"7299670"},
        {L"SCROLLBAR1H", L"COLOR", L"15657702"},
        {L"SCROLLBAR1H", L"HOTCOLOR", L"14933206"},
        {L"SCROLLBAR2H", L"PARENTCLASS", L"SCROLLBAR1H"},
        {L"SCROLLBAR1V", L"PARENTCLASS", L"SCROLLBAR1H"},
        {L"SCROLLBAR2V", L"PARENTCLASS", L"SCROLLBAR1H"},
        {L"SCROLLBTNLEFT", L"TRANSPARENCY", L"100"},
        {L"SCROLLBTNLEFT", L"HOTTRANSPARENCY", L"100"},
        {L"SCROLLBTNRIGHT", L"TRANSPARENCY", L"100"},
        {L"SCROLLBTNRIGHT", L"HOTTRANSPARENCY", L"100"},
        {L"SCROLLBTNTOP", L"TRANSPARENCY", L"100"},
        {L"SCROLLBTNTOP", L"HOTTRANSPARENCY", L"100"},
        {L"SCROLLBTNBOTTOM", L"TRANSPARENCY", L"100"},
        {L"SCROLLBTNBOTTOM", L"HOTTRANSPARENCY", L"100"},
        {L"SCROLLSLIDERH", L"TRANSPARENCY", L"100"},
        {L"SCROLLSLIDERH", L"HOTTRANSPARENCY", L"100"},
        {L"SCROLLSLIDERV", L"TRANSPARENCY", L"100"},
        {L"SCROLLSLIDERV", L"HOTTRANSPARENCY", L"100"},
        {L"CHECKBOX", L"TRANSPARENCY", L"100"},
        {L"CHECKBOX", L"HOTTRANSPARENCY", L"100"},
        {L"CHECKBOX", L"FONTCOLOR", L"3812126"},
        {L"CHECKBOX", L"HOTFONTCOLOR", L"3812126"},
    };
    return texts;
}

// An image value read by the loader's fixed columns (1-based positions:
// rectangle at 2, 7, 12, 17; '@': count at 22, mask type at 24; '^': widths
// at 22, 27, 32, 37, count 42, mask type 44, draw mode 46, border width 48).
struct ImageValue {
    // Zero when the value did not start with '@' or '^'.
    wchar_t Form = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Read for both forms, at different columns.
    int Frames = 0, MaskType = 0;
    // Read only for '^' values.
    int WL = 0, WT = 0, WR = 0, WB = 0, DrawMode = 0, BorderWidth = 0;
    // True only once every field of its form has been read; after a failure the fields read so far
    // stay set, so callers must check this first.
    bool Valid = false;
};

// Pos is 1-based, so Field(v, 2, 4) reads the four characters at indices 1 to 4.
inline int Field(const std::wstring& v, size_t pos, size_t len)
{
    // A value too short for the field throws out_of_range rather than reading past the end; for
    // example, an '@' value needs at least 24 characters and a '^' value at least 48.
    if (v.size() < pos - 1 + len)
        throw std::out_of_range("short image value");
    // Non-numeric text makes stoi throw invalid_argument; ParseImageValue catches both kinds.
    return std::stoi(v.substr(pos - 1, len));
}

inline ImageValue ParseImageValue(const std::wstring& v)
{
    ImageValue iv;
    // Anything other than the two image forms, including an empty or missing key, gives an invalid
    // value without throwing.
    if (v.empty() || (v[0] != L'@' && v[0] != L'^'))
        return iv;
    try {
        iv.Form = v[0];
        iv.Left = Field(v, 2, 4);
        iv.Top = Field(v, 7, 4);
        iv.Right = Field(v, 12, 4);
        iv.Bottom = Field(v, 17, 4);
        if (iv.Form == L'@') {
            iv.Frames = Field(v, 22, 1);
            iv.MaskType = Field(v, 24, 1);
        } else {
            iv.WL = Field(v, 22, 4);
            iv.WT = Field(v, 27, 4);
            iv.WR = Field(v, 32, 4);
            iv.WB = Field(v, 37, 4);
            iv.Frames = Field(v, 42, 1);
            iv.MaskType = Field(v, 44, 1);
            iv.DrawMode = Field(v, 46, 1);
            iv.BorderWidth = Field(v, 48, 1);
        }
        iv.Valid = true;
    } catch (const std::exception&) {
        iv.Valid = false;
    }
    return iv;
}

// The skin folder as the build wrote it.
class BuiltSkin {
public:
    // Reads the options file the build wrote as an in-memory ini.
    BuiltSkin() : Ini(Path(L"builtin/Options.dat"))
    {
        Master.LoadFromFile(Path(L"builtin/MASTER.BMP"));
        // Taken after the load, so the rows belong to the loaded picture.
        Rows = Master.Rows();
    }

    ImageValue Image(const std::wstring& Section, const std::wstring& Key)
    {
        // A missing key reads as empty, which ParseImageValue turns into an invalid value.
        return ParseImageValue(Ini.ReadString(Section, Key, L""));
    }

    Rgb At(int X, int Y) const
    {
        const uint8_t* p = Rows.Pixel(X, Y);
        // The pixel's first three bytes are taken as blue, green and red, in that order.
        return {p[2], p[1], p[0]};
    }
    // Pixel (X, Y) of frame F of an image, and its mask below it.
    Rgb Picture(const ImageValue& V, int F, int X, int Y) const { return At(V.Left + F * FrameW(V) + X, V.Top + Y); }
    Rgb Mask(const ImageValue& V, int F, int X, int Y) const
    {
        // The mask is the lower half of the rectangle; for example, with Top 10 and Bottom 46,
        // FrameH is 18 and mask row 0 lies at row 28.
        return At(V.Left + F * FrameW(V) + X, V.Top + FrameH(V) + Y);
    }
    // The rectangle's width shared evenly by the frames; integer division drops any remainder.
    static int FrameW(const ImageValue& V) { return (V.Right - V.Left) / V.Frames; }
    // Half the height: the picture on top, its mask below.
    static int FrameH(const ImageValue& V) { return (V.Bottom - V.Top) / 2; }

    TMemIniFile Ini;
    TBitmap Master;
    // Must be declared after Master, since the constructor fills it from the loaded bitmap.
    TBitmapRows Rows;
};

} // namespace builtin
