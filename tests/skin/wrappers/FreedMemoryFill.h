// Freed memory kept poisoned while a scope lives: this test program's
// operator delete overwrites every block it frees with 0xDD bytes and holds
// it back from reuse until the scope ends, so that code still reading a
// freed object reads pointers that fault, at once, without the heap checks
// of a debugging run.
#pragma once

class TFreedMemoryFill {
public:
    TFreedMemoryFill();
    ~TFreedMemoryFill();
    TFreedMemoryFill(const TFreedMemoryFill&) = delete;
    TFreedMemoryFill& operator=(const TFreedMemoryFill&) = delete;
};

// The byte freed blocks are filled with.
constexpr unsigned char FreedByte = 0xDD;
