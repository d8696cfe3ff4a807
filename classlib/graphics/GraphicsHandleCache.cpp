// The shared cache of font, brush and pen handles.
//
// A handle is found by its kind and the bytes of its logical attributes
// (LOGFONTW, LOGBRUSH, LOGPEN with the unused parts zeroed), and counted by
// the references handed out; the last reference released deletes it.  The
// maps hold nothing when no handle is shared, so the cache keeps no heap
// between uses, and they are never destroyed: a font freed by a static
// object's destructor at exit still finds them.
#include "classlib/graphics/Graphics.h"

#include <cstring>
#include <map>
#include <new>
#include <string>

namespace {

struct TCachedHandle {
    HGDIOBJ Handle;
    int Refs;
};

class THandleCache {
    using TByKey = std::map<std::string, TCachedHandle>;
    TByKey FByKey;
    std::map<HGDIOBJ, TByKey::iterator> FByHandle;
    SRWLOCK FLock = SRWLOCK_INIT;

    class TGuard {
        SRWLOCK& FLock;

    public:
        explicit TGuard(SRWLOCK& Lock) : FLock(Lock) { ::AcquireSRWLockExclusive(&FLock); }
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;
        ~TGuard() { ::ReleaseSRWLockExclusive(&FLock); }
    };

public:
    template <class TMake>
    HGDIOBJ Acquire(const std::string& Key, TMake Make)
    {
        TGuard g(FLock);
        auto it = FByKey.find(Key);
        if (it != FByKey.end()) {
            ++it->second.Refs;
            return it->second.Handle;
        }
        HGDIOBJ h = Make();
        if (!h)
            return nullptr;
        it = FByKey.emplace(Key, TCachedHandle{h, 1}).first;
        FByHandle.emplace(h, it);
        return h;
    }

    bool AddRef(HGDIOBJ H)
    {
        TGuard g(FLock);
        auto it = FByHandle.find(H);
        if (it == FByHandle.end())
            return false;
        ++it->second->second.Refs;
        return true;
    }

    void Release(HGDIOBJ H)
    {
        HGDIOBJ gone = nullptr;
        {
            TGuard g(FLock);
            auto it = FByHandle.find(H);
            if (it == FByHandle.end())
                return;
            if (--it->second->second.Refs > 0)
                return;
            gone = H;
            FByKey.erase(it->second);
            FByHandle.erase(it);
        }
        ::DeleteObject(gone);
    }

    int Count()
    {
        TGuard g(FLock);
        return int(FByHandle.size());
    }
};

THandleCache& Cache()
{
    // Built in place once and never destroyed (see the top of the file).
    alignas(THandleCache) static unsigned char storage[sizeof(THandleCache)];
    static THandleCache* cache = new (storage) THandleCache;
    return *cache;
}

template <class T>
std::string KeyOf(char Kind, const T& Attributes)
{
    std::string key(1 + sizeof(T), '\0');
    key[0] = Kind;
    std::memcpy(key.data() + 1, &Attributes, sizeof(T));
    return key;
}

} // namespace

GdiHandleRef::GdiHandleRef(GdiHandleRef&& o) noexcept
    : FHandle(std::exchange(o.FHandle, nullptr)), FShared(std::exchange(o.FShared, false))
{
}

GdiHandleRef& GdiHandleRef::operator=(GdiHandleRef&& o) noexcept
{
    if (this != &o) {
        Reset();
        FHandle = std::exchange(o.FHandle, nullptr);
        FShared = std::exchange(o.FShared, false);
    }
    return *this;
}

void GdiHandleRef::Reset()
{
    HGDIOBJ h = std::exchange(FHandle, nullptr);
    if (!h)
        return;
    if (std::exchange(FShared, false))
        Cache().Release(h);
    else
        ::DeleteObject(h);
}

GdiHandleRef GdiHandleRef::Adopt(HGDIOBJ H)
{
    GdiHandleRef r(H);
    r.FShared = H && Cache().AddRef(H);
    return r;
}

GdiHandleRef GdiHandleRef::Font(const LOGFONTW& Attributes)
{
    // Only the face name up to its end counts: what follows may be anything.
    LOGFONTW lf = Attributes;
    const size_t n = ::wcsnlen(lf.lfFaceName, LF_FACESIZE);
    std::fill(lf.lfFaceName + n, lf.lfFaceName + LF_FACESIZE, L'\0');
    GdiHandleRef r;
    r.FHandle = Cache().Acquire(KeyOf('F', lf), [&] { return HGDIOBJ(::CreateFontIndirectW(&lf)); });
    r.FShared = r.FHandle != nullptr;
    return r;
}

GdiHandleRef GdiHandleRef::Brush(const LOGBRUSH& Attributes)
{
    LOGBRUSH lb{};
    lb.lbStyle = Attributes.lbStyle;
    // A hollow brush has neither colour nor hatch; a solid one no hatch.
    if (lb.lbStyle != BS_HOLLOW)
        lb.lbColor = Attributes.lbColor;
    if (lb.lbStyle == BS_HATCHED)
        lb.lbHatch = Attributes.lbHatch;
    GdiHandleRef r;
    r.FHandle = Cache().Acquire(KeyOf('B', lb), [&] { return HGDIOBJ(::CreateBrushIndirect(&lb)); });
    r.FShared = r.FHandle != nullptr;
    return r;
}

GdiHandleRef GdiHandleRef::Pen(const LOGPEN& Attributes)
{
    LOGPEN lp{};
    lp.lopnStyle = Attributes.lopnStyle;
    lp.lopnWidth.x = Attributes.lopnWidth.x;
    lp.lopnColor = Attributes.lopnColor;
    GdiHandleRef r;
    r.FHandle = Cache().Acquire(KeyOf('P', lp), [&] { return HGDIOBJ(::CreatePenIndirect(&lp)); });
    r.FShared = r.FHandle != nullptr;
    return r;
}

int SharedGdiHandleCount()
{
    return Cache().Count();
}
