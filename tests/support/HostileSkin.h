// Hostile folder skins for the adapter's tests: the built-in skin's folder
// (its description and master bitmap, as the build drew them) copied under
// a folder of its own, its description edited (values out of range, sizes
// at the limits) or its master bitmap stored top-down; or a folder of such
// skins that a test fills itself.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/rtl/Streams.h"
#include "support/ManagerFixture.h"
#include "support/TempDir.h"

namespace hostiletest {

inline std::string ReadAll(const std::wstring& Path)
{
    TFileStream in(Path, fmOpenRead | fmShareDenyWrite);
    std::string text(std::size_t(in.Size()), '\0');
    in.ReadBuffer(text.data(), int32_t(text.size()));
    return text;
}

inline void WriteAll(const std::wstring& Path, const std::string& Text)
{
    TFileStream out(Path, fmCreate);
    out.WriteBuffer(Text.data(), int32_t(Text.size()));
}

// The description with Keys set to Value in every section but GLOBALINFO
// (or in GLOBALINFO alone): a section's own lines of those keys dropped,
// the new ones right below its head.
inline std::string WithKeys(const std::string& Text, std::initializer_list<const char*> Keys,
                            const std::string& Value, bool Global = false)
{
    std::string out;
    for (std::size_t from = 0; from < Text.size();) {
        std::size_t end = Text.find('\n', from);
        end = end == std::string::npos ? Text.size() : end + 1;
        const std::string line = Text.substr(from, end - from);
        from = end;
        bool drop = false;
        for (const char* k : Keys)
            drop = drop || line.rfind(std::string(k) + "=", 0) == 0;
        if (drop)
            continue;
        out += line;
        if (line.empty() || line[0] != '[' || (line.rfind("[GLOBALINFO]", 0) == 0) != Global)
            continue;
        for (const char* k : Keys)
            out += std::string(k) + "=" + Value + "\r\n";
    }
    return out;
}

// Every BORDERSMASK (the built-in skin's are "^" values: left, top, right,
// bottom, four widths, frames, mask type, draw mode, border width) as a
// region of the same place with the largest border width a skin can give.
inline std::string BordersAtTheLimit(const std::string& Text)
{
    const std::string key = "\nBORDERSMASK=^";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = Text.find(key, from)) != std::string::npos;) {
        const std::size_t value = at + key.size(), end = Text.find_first_of("\r\n", value);
        std::vector<int> f;
        for (std::size_t p = value; p < end;) {
            const std::size_t comma = std::min(Text.find(',', p), end);
            f.push_back(std::stoi(Text.substr(p, comma - p)));
            p = comma + 1;
        }
        EXPECT_EQ(f.size(), 12u);
        out += Text.substr(from, value - 1 - from);
        if (f.size() == 12u)
            out += "#MASTER (" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) +
                   "," + std::to_string(f[3]) + ") " + std::to_string(f[8]) + "," + std::to_string(f[9]) + ",32767,1";
        from = end;
    }
    return out + Text.substr(from);
}

// A BMP file with its rows stored top-down (a negative height).
inline std::string TopDown(const std::string& Bmp)
{
    const auto i32 = [&](std::size_t At) {
        int32_t v;
        std::memcpy(&v, Bmp.data() + At, 4);
        return v;
    };
    const int32_t bits = i32(10), width = i32(18), height = i32(22);
    const int depth = uint8_t(Bmp[28]) | (uint8_t(Bmp[29]) << 8);
    const std::size_t row = ((std::size_t(width) * std::size_t(depth) + 31) / 32) * 4;
    std::string out = Bmp;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(out.data() + bits + std::size_t(y) * row, Bmp.data() + bits + std::size_t(height - 1 - y) * row,
                    row);
    const int32_t negative = -height;
    std::memcpy(out.data() + 22, &negative, 4);
    return out;
}

struct THostile {
    const char* Name;
    // The description edited (nullptr: kept).
    std::function<std::string(const std::string&)> Options;
    bool TopDownMaster = false;
};

// The built-in skin's master bitmap and description, as the build drew them.
inline std::string BuiltinMaster()
{
    return ReadAll(managertest::Widen(KV_BUILT_SKIN "/builtin/MASTER.BMP"));
}
inline std::string BuiltinOptions()
{
    return ReadAll(managertest::Widen(KV_BUILT_SKIN "/builtin/Options.dat"));
}

// A folder of skins: the built-in skin's folder, edited, under a folder of
// its own, which the manager finds as Name in the folder Dir names; or, made
// empty, the skins a test adds.
struct THostileSkin {
    static constexpr const wchar_t* Name = L"Hostile";
    TTempDir Dir;
    THostileSkin() = default;
    explicit THostileSkin(const THostile& H)
    {
        const std::string master = BuiltinMaster(), text = BuiltinOptions();
        Add(Name, H.TopDownMaster ? TopDown(master) : master, H.Options ? H.Options(text) : text);
    }
    // The skin SkinName: Master as its master bitmap's file, Text as its
    // description.
    void Add(const std::wstring& SkinName, const std::string& Master, const std::string& Text)
    {
        const std::wstring skin = Dir.Path() + L"\\" + SkinName + L"\\";
        ::CreateDirectoryW(skin.c_str(), nullptr);
        WriteAll(skin + L"MASTER.BMP", Master);
        WriteAll(skin + L"Options.dat", Text);
    }
};

} // namespace hostiletest
