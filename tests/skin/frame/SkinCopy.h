// The built-in skin copied into a folder with its description edited, and
// the edits the frame tests make to a description.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "support/FrameFixture.h"

namespace frametest {

// The built-in skin as a folder, its description edited; each copy under a
// name of its own, so that the manager loads it.
struct TSkinCopy {
    inline static int Made = 0;
    UnicodeString Name;
    UnicodeString Dir;

    explicit TSkinCopy(const std::function<void(std::string&)>& Edit, const UnicodeString& Kind = L"Skin copy")
        : Name(Kind + L" " + IntToStr(++Made)),
          Dir(GetCurrentDir() + L"\\skincopies-" + IntToStr(static_cast<int>(::GetTickCount())) + L"-" +
              IntToStr(Made))
    {
        const UnicodeString skin = Dir + L"\\" + Name + L"\\";
        CreateDir(Dir);
        CreateDir(skin);
        ::CopyFileW(Widen(KV_BUILT_SKIN "/builtin/MASTER.BMP").c_str(), (skin + L"MASTER.BMP").c_str(), FALSE);
        std::string text;
        {
            TFileStream in(Widen(KV_BUILT_SKIN "/builtin/Options.dat"), fmOpenRead | fmShareDenyWrite);
            text.resize(std::size_t(in.Size()));
            in.ReadBuffer(text.data(), int32_t(text.size()));
        }
        Edit(text);
        TFileStream out(skin + L"Options.dat", fmCreate);
        out.WriteBuffer(text.data(), int32_t(text.size()));
    }
    ~TSkinCopy() { ClearDir(Dir, true); }
    // Makes the copy the manager's skin; false when the manager did not take it.
    bool LoadInto(TsSkinManager& Manager) const
    {
        Manager.SetSkinDirectory(Dir);
        Manager.SetSkinName(Name);
        return Manager.SkinName() == Name;
    }
    TSkinCopy(const TSkinCopy&) = delete;
    TSkinCopy& operator=(const TSkinCopy&) = delete;
};

// The lines of a section, from its heading to the next; npos when missing.
inline std::pair<std::size_t, std::size_t> SectionSpan(const std::string& Text, const std::string& Section)
{
    const std::size_t at = Text.find("[" + Section + "]\r\n");
    if (at == std::string::npos)
        return {at, at};
    const std::size_t end = Text.find("\r\n[", at);
    return {at, end == std::string::npos ? Text.size() : end + 2};
}

inline void DropSection(std::string& Text, const std::string& Section)
{
    const auto [at, end] = SectionSpan(Text, Section);
    ASSERT_NE(at, std::string::npos) << Section;
    Text.erase(at, end - at);
}

inline void SetKey(std::string& Text, const std::string& Section, const std::string& Key, const std::string& Value)
{
    const auto [at, end] = SectionSpan(Text, Section);
    ASSERT_NE(at, std::string::npos) << Section;
    const std::size_t k = Text.find("\r\n" + Key + "=", at);
    ASSERT_TRUE(k != std::string::npos && k < end) << Section << "/" << Key;
    const std::size_t v = k + 3 + Key.size(), e = Text.find("\r\n", v);
    Text.replace(v, e - v, Value);
}

// Adds a key the section does not have, right under its heading.
inline void AddKey(std::string& Text, const std::string& Section, const std::string& Key, const std::string& Value)
{
    const auto [at, end] = SectionSpan(Text, Section);
    ASSERT_NE(at, std::string::npos) << Section;
    const std::size_t k = Text.find("\r\n" + Key + "=", at);
    ASSERT_FALSE(k != std::string::npos && k < end) << Section << "/" << Key << " is there already";
    Text.insert(at + Section.size() + 4, Key + "=" + Value + "\r\n");
}

// A key's value in a section ("" when missing).
inline std::string KeyOf(const std::string& Text, const std::string& Section, const std::string& Key)
{
    const auto [at, end] = SectionSpan(Text, Section);
    if (at == std::string::npos)
        return "";
    const std::size_t k = Text.find("\r\n" + Key + "=", at);
    if (k == std::string::npos || k >= end)
        return "";
    const std::size_t v = k + 3 + Key.size();
    return Text.substr(v, Text.find("\r\n", v) - v);
}

// Adds a section the description does not have, its lines after its heading.
inline void AddSection(std::string& Text, const std::string& Section, std::initializer_list<std::string> Lines)
{
    ASSERT_EQ(SectionSpan(Text, Section).first, std::string::npos) << Section << " is there already";
    if (!Text.empty() && Text.back() != '\n')
        Text += "\r\n";
    Text += "[" + Section + "]\r\n";
    for (const std::string& l : Lines)
        Text += l + "\r\n";
}

// A skin that frames the caption text: "CAPTION" plain green, its text red,
// with a blue glow of 3 in both states; and the skin's bar behind the
// caption buttons in the forms' and dialogs' sections (the button's image).
inline void FrameTheCaption(std::string& Text)
{
    AddSection(Text, "CAPTION",
               {"COLOR=65280", "HOTCOLOR=65280", "FONTCOLOR=255", "HOTFONTCOLOR=255", "GSIZE=3", "HGSIZE=3",
                "GCOL=16711680", "HGCOL=16711680"});
    const std::string bar = KeyOf(Text, "BUTTON", "BORDERSMASK");
    ASSERT_FALSE(bar.empty());
    AddKey(Text, "FORM", "TITLEBAR", bar);
    AddKey(Text, "DIALOG", "TITLEBAR", bar);
}

} // namespace frametest
