// Published properties by name, through the class tables of the class library.
#include "skin/base/kvntUtils.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/TypInfo.h"

namespace {

// Answers null for a null Component, so every routine below treats a missing object like a missing
// property.
const TPropInfo* FindProp(TObject* Component, const UnicodeString& PropName)
{
    return Component ? GetPropInfo(Component, PropName) : nullptr;
}

// Kinds whose value travels through GetOrd and SetOrd as one integer; the int and set routines
// accept only these.
bool IsOrdinal(const TPropInfo* p)
{
    switch (p->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
        return true;
    default:
        return false;
    }
}

// A set property counts only with a getter, so CheckSetProp and SetSetPropValue call GetOrd
// without testing it again.
const TPropInfo* FindSetProp(TObject* Component, const UnicodeString& PropName)
{
    const TPropInfo* p = FindProp(Component, PropName);
    return p && p->Kind == tkSet && p->GetOrd ? p : nullptr;
}

// The bit of the element named Element, -1 when the set type has none.
int ElementBit(const TPropInfo* p, const UnicodeString& Element)
{
    // Capped at 32 names because the set value is read into a uint32_t; an element past the 32nd
    // answers -1 like an unknown name.
    size_t n = std::min<size_t>(p->Names.size(), 32);
    for (size_t i = 0; i < n; ++i)
        if (p->Names[i] == Element)
            return static_cast<int>(i);
    return -1;
}

} // namespace

namespace kvntUtils {

bool HasProperty(TObject* Component, const UnicodeString& PropName)
{
    return FindProp(Component, PropName) != nullptr;
}

TObject* GetObjProp(TObject* Component, const UnicodeString& PropName)
{
    const TPropInfo* p = FindProp(Component, PropName);
    return p && p->Kind == tkClass && p->GetObj ? p->GetObj(Component) : nullptr;
}

void SetObjProp(TObject* Component, const UnicodeString& PropName, TObject* Value)
{
    const TPropInfo* p = FindProp(Component, PropName);
    // When the property has an AcceptsObject test, Value is stored only if the test passes;
    // otherwise nothing happens.
    if (p && p->Kind == tkClass && p->SetObj && (!p->AcceptsObject || p->AcceptsObject(Value)))
        p->SetObj(Component, Value);
}

int GetIntProp(TObject* Component, const UnicodeString& PropName)
{
    const TPropInfo* p = FindProp(Component, PropName);
    // Answers -1 for a missing, non-ordinal or unreadable property.
    return p && IsOrdinal(p) && p->GetOrd ? static_cast<int>(p->GetOrd(Component)) : -1;
}

void SetIntProp(TObject* Component, const UnicodeString& PropName, int Value)
{
    const TPropInfo* p = FindProp(Component, PropName);
    if (p && IsOrdinal(p) && p->SetOrd)
        p->SetOrd(Component, Value);
}

bool CheckSetProp(TObject* Component, const UnicodeString& PropName, const UnicodeString& Element)
{
    const TPropInfo* p = FindSetProp(Component, PropName);
    if (!p)
        return false;
    int bit = ElementBit(p, Element);
    // Example: with set value 0b101 and the element at bit 2, shifting by 2 leaves 1 in the low
    // bit, so the element is present.
    return bit >= 0 && ((static_cast<uint32_t>(p->GetOrd(Component)) >> bit) & 1u);
}

bool SetSetPropValue(TObject* Component, const UnicodeString& PropName, const UnicodeString& Element, bool Include)
{
    // Works on the elements themselves: a set already holding the element is
    // left alone, and removing "akTop" never touches "akTopLeft".
    const TPropInfo* p = FindSetProp(Component, PropName);
    if (!p || !p->SetOrd)
        return false;
    int bit = ElementBit(p, Element);
    if (bit < 0)
        return false;
    uint32_t value = static_cast<uint32_t>(p->GetOrd(Component));
    uint32_t changed = Include ? value | (1u << bit) : value & ~(1u << bit);
    // Writes back only on a real change, so the setter is not called for an element already in the
    // requested state.
    if (changed != value)
        p->SetOrd(Component, changed);
    return false;
}

} // namespace kvntUtils
