// A small hash index from names (views that outlive it) to numbers, for the
// lookups a skin load makes by the thousand: open addressing in a
// power-of-two table, so that a lookup costs a short hash of the name and a
// compare or two, with neither a division nor an allocation per name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TsNameIndex {
public:
    // Room for Count names without growing.
    explicit TsNameIndex(size_t Count = 0) { Reserve(Count); }

    // The number of Name; -1 when it is not there.
    int Find(std::wstring_view Name) const
    {
        if (FSlots.empty())
            return -1;
        for (size_t i = Hash(Name) & FMask;; i = (i + 1) & FMask)
            if (FSlots[i].Value < 0 || FSlots[i].Name == Name)
                return FSlots[i].Value;
    }
    // Adds Name with Value (>= 0) unless it is there; answers the number
    // it has then (the first one given for it).
    int Add(std::wstring_view Name, int Value)
    {
        TSlot& s = Place(Name);
        if (s.Value < 0) {
            s.Name = Name;
            s.Value = Value;
            ++FCount;
        }
        return s.Value;
    }
    // Gives Name the number Value, adding it when it is not there.
    void Set(std::wstring_view Name, int Value)
    {
        TSlot& s = Place(Name);
        if (s.Value < 0) {
            s.Name = Name;
            ++FCount;
        }
        s.Value = Value;
    }
    size_t Count() const { return FCount; }

private:
    struct TSlot {
        std::wstring_view Name;
        int Value = -1;
    };
    static size_t Hash(std::wstring_view Name)
    {
        uint32_t h = 2166136261u;
        for (wchar_t c : Name)
            h = (h ^ uint32_t(c)) * 16777619u;
        return h ^ (h >> 15);
    }
    // The slot of Name, or the empty one where it would go (the table
    // grown first so that one stays free).
    TSlot& Place(std::wstring_view Name)
    {
        if ((FCount + 1) * 2 > FSlots.size())
            Reserve(FCount + 1);
        for (size_t i = Hash(Name) & FMask;; i = (i + 1) & FMask)
            if (FSlots[i].Value < 0 || FSlots[i].Name == Name)
                return FSlots[i];
    }
    void Reserve(size_t Count)
    {
        size_t size = 8;
        while (size < Count * 2)
            size *= 2;
        if (size <= FSlots.size())
            return;
        std::vector<TSlot> old(size);
        old.swap(FSlots);
        FMask = size - 1;
        FCount = 0;
        for (const TSlot& s : old)
            if (s.Value >= 0)
                Add(s.Name, s.Value);
    }

    std::vector<TSlot> FSlots;
    size_t FMask = 0;
    size_t FCount = 0;
};
