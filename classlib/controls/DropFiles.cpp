#include "classlib/controls/DropFiles.h"

void AcceptDroppedFiles(HWND Wnd, bool Accept)
{
    if (Wnd)
        DragAcceptFiles(Wnd, Accept ? TRUE : FALSE);
}

bool AcceptsDroppedFiles(HWND Wnd)
{
    return Wnd && (GetWindowLongW(Wnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

TDroppedFiles::~TDroppedFiles()
{
    if (FDrop)
        DragFinish(FDrop);
}

int TDroppedFiles::Count() const
{
    return FDrop ? int(DragQueryFileW(FDrop, 0xFFFFFFFF, nullptr, 0)) : 0;
}

UnicodeString TDroppedFiles::Name(int Index) const
{
    if (Index < 0 || Index >= Count())
        return UnicodeString();
    // The length first (without its terminating zero), then the whole name:
    // a fixed buffer would cut a long name into another one.
    const UINT length = DragQueryFileW(FDrop, UINT(Index), nullptr, 0);
    if (length == 0)
        return UnicodeString();
    UnicodeString name(length + 1, L'\0');
    const UINT read = DragQueryFileW(FDrop, UINT(Index), name.data(), length + 1);
    name.resize(read <= length ? read : length);
    return name;
}

POINT TDroppedFiles::Point() const
{
    POINT p{0, 0};
    if (FDrop)
        DragQueryPoint(FDrop, &p);
    return p;
}
