// A hash index of names for lookups made by the thousand (the sections of a
// large INI text, the keys of a long section).  Positions are added in
// ascending order with their names; a lookup hashes the name once and asks
// the owner only about the positions whose names hash alike, through a test
// it gives (so a name replaced in place by one that differs only in case
// needs no update, and one index serves lookups with and without case).
// Names hash as SameText compares them: a-z as A-Z, nothing else folded.
// Header only and free of Windows, for the native build's tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TTextIndex {
public:
    void Clear()
    {
        FEntries.clear();
        FSlots.clear();
        FMask = 0;
    }
    size_t Count() const { return FEntries.size(); }

    // Adds Position (above every position added before) under Name.
    void Add(std::wstring_view Name, int Position)
    {
        FEntries.push_back({Hash(Name), Position});
        if (FEntries.size() * 2 > FSlots.size())
            Grow();
        else
            Place(FEntries.size() - 1);
    }

    // The first position, in the order added, whose name hashes as Name's
    // and that Matches(position) takes; -1 when none.  Among names that hash
    // alike a lookup meets them in the order they were added, as linear
    // probing without removals keeps them.
    template <class F>
    int Find(std::wstring_view Name, F Matches) const
    {
        if (FSlots.empty())
            return -1;
        const uint32_t h = Hash(Name);
        for (size_t i = h & FMask; FSlots[i] >= 0; i = (i + 1) & FMask) {
            const TEntry& e = FEntries[size_t(FSlots[i])];
            if (e.Hash == h && Matches(e.Position))
                return e.Position;
        }
        return -1;
    }

    static uint32_t Hash(std::wstring_view Name)
    {
        uint32_t h = 2166136261u;
        for (wchar_t c : Name) {
            if (c >= L'a' && c <= L'z')
                c = wchar_t(c - (L'a' - L'A'));
            h = (h ^ uint32_t(c)) * 16777619u;
        }
        return h ^ (h >> 15);
    }

private:
    struct TEntry {
        uint32_t Hash;
        int Position;
    };
    // Entry n into the first free slot of its probe sequence.
    void Place(size_t n)
    {
        size_t i = FEntries[n].Hash & FMask;
        while (FSlots[i] >= 0)
            i = (i + 1) & FMask;
        FSlots[i] = int(n);
    }
    // Twice the room, the entries placed again in the order added so that
    // equal hashes keep their order along a probe.
    void Grow()
    {
        size_t size = FSlots.empty() ? 16 : FSlots.size() * 2;
        while (size < FEntries.size() * 2)
            size *= 2;
        FSlots.assign(size, -1);
        FMask = size - 1;
        for (size_t n = 0; n < FEntries.size(); ++n)
            Place(n);
    }

    std::vector<TEntry> FEntries; // in the order added
    std::vector<int> FSlots;      // indexes into FEntries, -1 for free
    size_t FMask = 0;
};
