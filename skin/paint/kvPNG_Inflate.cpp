#include "skin/paint/kvPNG_Inflate.h"

#include <algorithm>
#include <cstring>

#include "skin/paint/kvPNG_Decoder.h"

namespace {

// Table entries: bits 0-4 the code's length, 5-7 the kind, 8-11 the extra
// bits (a link: the subtable's width), 16-31 the value (a link: the
// subtable's offset).
enum TKind : uint32_t { kLiteral, kLength, kEnd, kLink, kInvalid, kDistance, kCodeLength };

constexpr uint32_t Entry(uint32_t Length, TKind Kind, uint32_t Extra, uint32_t Value)
{
    return Length | uint32_t(Kind) << 5 | Extra << 8 | Value << 16;
}
inline int LengthOf(uint32_t E) { return int(E & 31); }
inline TKind KindOf(uint32_t E) { return TKind(E >> 5 & 7); }
inline int ExtraOf(uint32_t E) { return int(E >> 8 & 15); }
inline uint32_t ValueOf(uint32_t E) { return E >> 16; }

constexpr uint16_t KLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t KLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t KDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t KDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The order in which a dynamic block gives its code length code lengths.
constexpr uint8_t KCodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int KLitLenRoot = 10;
constexpr int KDistRoot = 8;
constexpr int KCodeRoot = 7;

uint32_t SymbolEntry(TPNGCodeKind Kind, int Symbol, int Length)
{
    const uint32_t n = uint32_t(Length);
    switch (Kind) {
    case ckCodeLengths:
        return Entry(n, kCodeLength, Symbol == 16 ? 2 : Symbol == 17 ? 3 : Symbol == 18 ? 7 : 0, uint32_t(Symbol));
    case ckLitLen:
        if (Symbol < 256)
            return Entry(n, kLiteral, 0, uint32_t(Symbol));
        if (Symbol == 256)
            return Entry(n, kEnd, 0, 0);
        if (Symbol < 286)
            return Entry(n, kLength, KLengthExtra[Symbol - 257], KLengthBase[Symbol - 257]);
        return Entry(n, kInvalid, 0, 0);
    case ckDistances:
        if (Symbol < 30)
            return Entry(n, kDistance, KDistExtra[Symbol], KDistBase[Symbol]);
        return Entry(n, kInvalid, 0, 0);
    }
    return Entry(n, kInvalid, 0, 0);
}

// The bits of a byte in reverse order, made once.
struct TReversedBytes {
    uint8_t R[256];
    TReversedBytes()
    {
        for (int b = 0; b < 256; ++b) {
            int r = 0;
            for (int i = 0; i < 8; ++i)
                r |= (b >> i & 1) << (7 - i);
            R[b] = uint8_t(r);
        }
    }
};
const TReversedBytes& ReversedBytes()
{
    static const TReversedBytes table;
    return table;
}

// Deflate sends a code's first bit first: the code of Length bits reversed
// is its index in the tables.
inline uint32_t Reverse(uint32_t Code, int Length, const uint8_t* R)
{
    return (uint32_t(R[Code & 0xFF]) << 8 | R[Code >> 8 & 0xFF]) >> (16 - Length);
}

struct TFixedTables {
    uint32_t LitLen[1 << KLitLenRoot];
    uint32_t Dist[1 << KDistRoot];
    TFixedTables()
    {
        uint8_t lengths[288];
        std::fill(lengths, lengths + 144, uint8_t(8));
        std::fill(lengths + 144, lengths + 256, uint8_t(9));
        std::fill(lengths + 256, lengths + 280, uint8_t(7));
        std::fill(lengths + 280, lengths + 288, uint8_t(8));
        BuildPNGInflateTable(ckLitLen, lengths, 288, LitLen, 1 << KLitLenRoot, KLitLenRoot);
        std::fill(lengths, lengths + 32, uint8_t(5));
        BuildPNGInflateTable(ckDistances, lengths, 32, Dist, 1 << KDistRoot, KDistRoot);
    }
};

const TFixedTables& FixedTables()
{
    static const TFixedTables tables;
    return tables;
}

inline size_t LoadWord(const uint8_t* P)
{
    size_t v;
    std::memcpy(&v, P, sizeof v);
    return v;
}

} // namespace

bool BuildPNGInflateTable(TPNGCodeKind Kind, const uint8_t* Lengths, int Count, uint32_t* Table, int TableSize,
                          int Root)
{
    int count[16] = {};
    for (int s = 0; s < Count; ++s)
        ++count[Lengths[s] & 15];
    int max = 15;
    while (max > 0 && count[max] == 0)
        --max;
    const int rootSize = 1 << Root;
    if (max == 0) {
        // No codes at all: zlib waits for a symbol to fail.  Code length
        // codes then read as a length of 0 a bit; other codes as invalid.
        const uint32_t e = Kind == ckCodeLengths ? Entry(1, kCodeLength, 0, 0) : Entry(1, kInvalid, 0, 0);
        std::fill(Table, Table + rootSize, e);
        return true;
    }
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
        left = left * 2 - count[len];
        if (left < 0)
            return false; // over-subscribed
    }
    if (left > 0 && (Kind == ckCodeLengths || max != 1))
        return false; // incomplete
    // A single one-bit code leaves the other bit invalid.
    if (left > 0)
        std::fill(Table, Table + rootSize, Entry(1, kInvalid, 0, 0));
    const uint8_t* const R = ReversedBytes().R;

    // Canonical codes: the first code of each length.
    uint32_t next[16] = {};
    uint32_t code = 0;
    count[0] = 0;
    for (int len = 1; len <= 15; ++len) {
        code = (code + uint32_t(count[len - 1])) << 1;
        next[len] = code;
    }
    // The widest code under each root prefix sets its subtable's width.
    uint8_t widest[1 << KLitLenRoot] = {};
    if (max > Root) {
        uint32_t probe[16];
        std::copy(next, next + 16, probe);
        for (int s = 0; s < Count; ++s) {
            const int len = Lengths[s] & 15;
            if (len > Root) {
                const uint32_t prefix = Reverse(probe[len]++, len, R) & uint32_t(rootSize - 1);
                widest[prefix] = uint8_t(std::max<int>(widest[prefix], len));
            }
        }
    }
    int used = rootSize;
    for (int p = 0; p < rootSize; ++p)
        if (widest[p]) {
            const int bits = widest[p] - Root;
            if (used + (1 << bits) > TableSize)
                return false;
            Table[p] = Entry(uint32_t(Root), kLink, uint32_t(bits), uint32_t(used));
            used += 1 << bits;
        }
    for (int s = 0; s < Count; ++s) {
        const int len = Lengths[s] & 15;
        if (len == 0)
            continue;
        const uint32_t rev = Reverse(next[len]++, len, R);
        const uint32_t e = SymbolEntry(Kind, s, len);
        if (len <= Root) {
            for (uint32_t i = rev; i < uint32_t(rootSize); i += 1u << len)
                Table[i] = e;
        } else {
            const uint32_t link = Table[rev & uint32_t(rootSize - 1)];
            const int bits = ExtraOf(link);
            uint32_t* sub = Table + ValueOf(link);
            for (uint32_t i = rev >> Root; i < (1u << bits); i += 1u << (len - Root))
                sub[i] = e;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

TPNGInflater::TPNGInflater(TInput& Input) : FInput(Input) {}

size_t TPNGInflater::InputLeft() const
{
    return size_t(FInEnd - FIn) + size_t(FBitCount / 8);
}

bool TPNGInflater::Pull()
{
    if (!FMayPull) {
        FOutOfInput = false;
        return false;
    }
    // A new piece is a new call of zlib's inflate: the window rule counts
    // from here.
    FCallStart = FTotal + uint64_t(FOutNow - FRunOut);
    FCallOut = FOutNow;
    const uint8_t* data = nullptr;
    size_t size = 0;
    while (FInput.NextPiece(data, size)) {
        if (size > 0) {
            FIn = data;
            FInEnd = data + size;
            return true;
        }
    }
    FIn = FInEnd = nullptr;
    FOutOfInput = true;
    return false;
}

bool TPNGInflater::Need(int N)
{
    while (FBitCount < N) {
        if (FIn == FInEnd && !Pull())
            return false;
        FBitBuf |= TBits(*FIn++) << FBitCount;
        FBitCount += 8;
    }
    return true;
}

bool TPNGInflater::Decode(const uint32_t* Table, int Root, uint32_t& E)
{
    for (;;) {
        // Bits past the count are zero or the next input's own: a code
        // found within the bits counted is the code.
        E = Table[FBitBuf & ((TBits(1) << Root) - 1)];
        if (KindOf(E) == kLink)
            E = Table[ValueOf(E) + ((FBitBuf >> Root) & ((TBits(1) << ExtraOf(E)) - 1))];
        if (LengthOf(E) <= FBitCount)
            return true;
        if (!Need(FBitCount + 8))
            return false;
    }
}

TPNGInflater::TResult TPNGInflater::Fail()
{
    FStage = stBad;
    return irError;
}

bool TPNGInflater::DistanceAllowed(uint32_t Distance, const uint8_t* Out) const
{
    const uint64_t window = std::min<uint64_t>(FCallStart, uint64_t(1) << FWindowBits);
    return Distance <= uint64_t(Out - FCallOut) + window;
}

bool TPNGInflater::ReadHeader(TResult& Result)
{
    if (FStage == stHeader) {
        if (!Need(16))
            return false;
        const uint32_t cmf = uint32_t(Peek(8)), flg = uint32_t(FBitBuf >> 8 & 0xFF);
        Drop(16);
        // zlib's checks: the check bits, the method, the window (at most
        // 32K); a preset dictionary is asked for once its id is read.  A
        // smaller window named here changes nothing: zlib set up for 32K
        // keeps 32K.
        if ((cmf << 8 | flg) % 31 != 0 || (cmf & 15) != 8 || int(cmf >> 4) + 8 > 15) {
            Result = Fail();
            return false;
        }
        FStage = flg & 0x20 ? stDictId : stBlockHeader;
        FHeaderBytes = 0;
    }
    while (FStage == stDictId) {
        if (!Need(8))
            return false;
        Drop(8);
        if (++FHeaderBytes == 4)
            FStage = stNeedDict;
    }
    if (FStage == stNeedDict) {
        Result = Fail();
        return false;
    }
    return true;
}

bool TPNGInflater::ReadBlockHeader(TResult& Result)
{
    if (!Need(3))
        return false;
    FLastBlock = Peek(1) != 0;
    const int type = int(FBitBuf >> 1 & 3);
    Drop(3);
    switch (type) {
    case 0: {
        Drop(FBitCount & 7);
        uint32_t lengths = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Need(8))
                return false;
            lengths |= uint32_t(Peek(8)) << (8 * i);
            Drop(8);
        }
        if ((lengths & 0xFFFF) != ((lengths >> 16) ^ 0xFFFF)) {
            Result = Fail();
            return false;
        }
        FStoredLeft = lengths & 0xFFFF;
        FStage = stStored;
        return true;
    }
    case 1:
        FLitLen = FixedTables().LitLen;
        FDist = FixedTables().Dist;
        FStage = stCodes;
        return true;
    case 2:
        return ReadDynamicTables(Result);
    default:
        Result = Fail();
        return false;
    }
}

bool TPNGInflater::ReadDynamicTables(TResult& Result)
{
    if (!Need(14))
        return false;
    const int nlen = int(Peek(5)) + 257, ndist = int(FBitBuf >> 5 & 31) + 1, ncode = int(FBitBuf >> 10 & 15) + 4;
    Drop(14);
    if (nlen > 286 || ndist > 30) {
        Result = Fail();
        return false;
    }
    uint8_t codeLengths[19] = {};
    for (int i = 0; i < ncode; ++i) {
        if (!Need(3))
            return false;
        codeLengths[KCodeOrder[i]] = uint8_t(Peek(3));
        Drop(3);
    }
    uint32_t codes[1 << KCodeRoot];
    if (!BuildPNGInflateTable(ckCodeLengths, codeLengths, 19, codes, 1 << KCodeRoot, KCodeRoot)) {
        Result = Fail();
        return false;
    }
    uint8_t lengths[286 + 30] = {};
    for (int have = 0; have < nlen + ndist;) {
        uint32_t e;
        if (!Decode(codes, KCodeRoot, e))
            return false;
        const int symbol = int(ValueOf(e));
        if (symbol < 16) {
            Drop(LengthOf(e));
            lengths[have++] = uint8_t(symbol);
            continue;
        }
        // The repeat's extra bits come with its code, as zlib reads them.
        const int extra = ExtraOf(e);
        if (!Need(LengthOf(e) + extra))
            return false;
        Drop(LengthOf(e));
        uint8_t value = 0;
        int copy;
        if (symbol == 16) {
            if (have == 0) {
                Result = Fail();
                return false;
            }
            value = lengths[have - 1];
            copy = 3 + int(Peek(2));
        } else {
            copy = (symbol == 17 ? 3 : 11) + int(Peek(extra));
        }
        Drop(extra);
        if (have + copy > nlen + ndist) {
            Result = Fail();
            return false;
        }
        std::fill(lengths + have, lengths + have + copy, value);
        have += copy;
    }
    if (lengths[256] == 0 ||
        !BuildPNGInflateTable(ckLitLen, lengths, nlen, FLitLenTable, int(std::size(FLitLenTable)), KLitLenRoot) ||
        !BuildPNGInflateTable(ckDistances, lengths + nlen, ndist, FDistTable, int(std::size(FDistTable)), KDistRoot)) {
        Result = Fail();
        return false;
    }
    FLitLen = FLitLenTable;
    FDist = FDistTable;
    FStage = stCodes;
    return true;
}

TPNGInflater::TResult TPNGInflater::Inflate(uint8_t* Out, size_t Size, size_t History)
{
    // The window rule keeps every back reference within the History bytes
    // and the output of this call.
    (void)History;
    FMayPull = true;
    FRunOut = Out;
    FOutNow = Out;
    // Each call of the reader's is a call of zlib's inflate.
    FCallStart = FTotal;
    FCallOut = Out;
    FAdlerFrom = Out;
    return Run(Out, Out + Size);
}

TPNGInflater::TResult TPNGInflater::Scan()
{
    FMayPull = false;
    FRunOut = nullptr;
    FOutNow = nullptr;
    FAdlerFrom = nullptr;
    const TResult r = Run(nullptr, nullptr);
    return r == irFull || r == irNoInput ? irStopped : r;
}

TPNGInflater::TResult TPNGInflater::Run(uint8_t* Out, uint8_t* End)
{
    uint8_t* out = Out;
    const bool scan = !FMayPull;
    TResult result = irFull;
    // Ends the run: the output's check sum and count brought up to date.
    auto finish = [&](TResult R) {
        if (FAdlerFrom && out > FAdlerFrom)
            FAdler = UpdateAdler32(FAdler, FAdlerFrom, size_t(out - FAdlerFrom));
        FAdlerFrom = out;
        FTotal += uint64_t(out - FRunOut);
        FRunOut = out;
        return R;
    };
    // A need that failed: no input (or, scanning, no more to do).
    auto starved = [&]() { return finish(scan ? irStopped : irNoInput); };
    for (;;) {
        FOutNow = out;
        // The output full, the reader's call ends: what follows is read by
        // its next call, or by Scan after the last.
        if (!scan && out == End)
            return finish(irFull);
        switch (FStage) {
        case stHeader:
        case stDictId:
        case stNeedDict:
            if (!ReadHeader(result))
                return FStage == stBad ? finish(irError) : starved();
            break;
        case stBlockHeader:
            if (FLastBlock) {
                Drop(FBitCount & 7);
                FStage = stCheck;
                FHeaderBytes = 0;
                FCheck = 0;
                break;
            }
            if (!ReadBlockHeader(result))
                return FStage == stBad ? finish(irError) : starved();
            break;
        case stStored:
            while (FStoredLeft > 0) {
                if (out == End)
                    return finish(scan ? irStopped : irFull);
                if (FBitCount >= 8) {
                    *out++ = uint8_t(FBitBuf);
                    Drop(8);
                    --FStoredLeft;
                    continue;
                }
                FOutNow = out;
                if (FIn == FInEnd && !Pull())
                    return starved();
                const size_t n = std::min({size_t(FStoredLeft), size_t(End - out), size_t(FInEnd - FIn)});
                std::memcpy(out, FIn, n);
                out += n;
                FIn += n;
                FStoredLeft -= uint32_t(n);
            }
            FStage = stBlockHeader;
            break;
        case stCodes: {
            // A match cut by the end of the output goes on first; its
            // distance is checked by the rule of the call it is copied in.
            if (FPendingLength > 0) {
                if (out == End)
                    return finish(scan ? irStopped : irFull);
                if (!DistanceAllowed(FPendingDistance, out))
                    return finish(Fail());
                const uint32_t n = std::min<uint32_t>(FPendingLength, uint32_t(End - out));
                const uint8_t* from = out - FPendingDistance;
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = from[i];
                out += n;
                FPendingLength -= n;
                continue;
            }
            // The fast loop: whole symbols while the piece holds a word
            // and the output a longest match, the bit buffer filled a
            // word at a time.
            if (!scan) {
                const uint32_t* litLen = FLitLen;
                const uint32_t* dist = FDist;
                const uint8_t* in = FIn;
                // Three refills of a word at most a symbol: room for them.
                const uint8_t* const inLimit = FInEnd - std::min<size_t>(size_t(FInEnd - FIn), 32);
                TBits bitBuf = FBitBuf;
                int bitCount = FBitCount;
                const uint64_t window = std::min<uint64_t>(FCallStart, uint64_t(1) << FWindowBits);
                const uint8_t* const callOut = FCallOut;
                const uint8_t* const outLimit = End - std::min<size_t>(size_t(End - out), 258 + 8);
                bool ended = false, bad = false;
                // Unconditional: bits past the count are the input's own,
                // so filling them again changes nothing.
                auto refill = [&]() {
                    bitBuf |= LoadWord(in) << bitCount;
                    in += (KWordBits - 1 - bitCount) >> 3;
                    bitCount |= KWordBits - 8;
                };
                auto consume = [&](uint32_t E) {
                    bitBuf >>= LengthOf(E);
                    bitCount -= LengthOf(E);
                };
                constexpr TBits rootMask = (TBits(1) << KLitLenRoot) - 1;
                while (in < inLimit && out < outLimit) {
                    refill();
                    uint32_t e = litLen[bitBuf & rootMask];
                    if (KindOf(e) == kLiteral) {
                        consume(e);
                        *out++ = uint8_t(ValueOf(e));
                        if constexpr (KWordBits == 64) {
                            // 41 bits or more are left: two more literals
                            // fit before the next fill.
                            e = litLen[bitBuf & rootMask];
                            if (KindOf(e) != kLiteral)
                                goto other;
                            consume(e);
                            *out++ = uint8_t(ValueOf(e));
                            e = litLen[bitBuf & rootMask];
                            if (KindOf(e) != kLiteral)
                                goto other;
                            consume(e);
                            *out++ = uint8_t(ValueOf(e));
                        } else {
                            // 9 bits or more are left: a second literal
                            // whose code is within them needs no fill (the
                            // bits past the count are the input's own).
                            e = litLen[bitBuf & rootMask];
                            if (KindOf(e) == kLiteral && LengthOf(e) <= bitCount) {
                                consume(e);
                                *out++ = uint8_t(ValueOf(e));
                            }
                        }
                        continue;
                    }
                other:
                    // At least 15 bits are there for the code itself.
                    if (KindOf(e) == kLink)
                        e = litLen[ValueOf(e) + ((bitBuf >> KLitLenRoot) & ((TBits(1) << ExtraOf(e)) - 1))];
                    if (KindOf(e) == kLiteral) {
                        consume(e);
                        *out++ = uint8_t(ValueOf(e));
                        continue;
                    }
                    if (KindOf(e) != kLength) {
                        // The end of the block, or a code of no symbol (read
                        // again the careful way, nothing of it taken).
                        if (KindOf(e) == kEnd) {
                            consume(e);
                            ended = true;
                        } else {
                            bad = true;
                        }
                        break;
                    }
                    // Where the match began: a fault is read again from
                    // there the careful way, with zlib's order of checks.
                    const uint8_t* const matchIn = in;
                    const TBits matchBits = bitBuf;
                    const int matchCount = bitCount;
                    auto fault = [&]() {
                        in = matchIn;
                        bitBuf = matchBits;
                        bitCount = matchCount;
                        bad = true;
                    };
                    consume(e);
                    const int lengthExtra = ExtraOf(e);
                    const uint32_t length = ValueOf(e) + uint32_t(bitBuf & ((TBits(1) << lengthExtra) - 1));
                    bitBuf >>= lengthExtra;
                    bitCount -= lengthExtra;
                    // A distance code and its extra bits: 28 bits at most.
                    if (bitCount < (KWordBits == 64 ? 28 : 15))
                        refill();
                    uint32_t d = dist[bitBuf & ((TBits(1) << KDistRoot) - 1)];
                    if (KindOf(d) == kLink)
                        d = dist[ValueOf(d) + ((bitBuf >> KDistRoot) & ((TBits(1) << ExtraOf(d)) - 1))];
                    if (KindOf(d) != kDistance) {
                        fault();
                        break;
                    }
                    consume(d);
                    const int distExtra = ExtraOf(d);
                    if (bitCount < distExtra)
                        refill();
                    const uint32_t distance = ValueOf(d) + uint32_t(bitBuf & ((TBits(1) << distExtra) - 1));
                    bitBuf >>= distExtra;
                    bitCount -= distExtra;
                    if (distance > uint64_t(out - callOut) + window) {
                        fault();
                        break;
                    }
                    const uint8_t* from = out - distance;
                    if (distance >= 8) {
                        // Eight bytes a step; the last step may write past
                        // the match, into room the loop keeps free.
                        for (uint32_t i = 0; i < length; i += 8) {
                            uint64_t v;
                            std::memcpy(&v, from + i, 8);
                            std::memcpy(out + i, &v, 8);
                        }
                    } else if (distance == 1) {
                        std::memset(out, *from, length);
                    } else {
                        for (uint32_t i = 0; i < length; ++i)
                            out[i] = from[i];
                    }
                    out += length;
                }
                // Whole bytes the buffer took ahead go back to the piece.
                const int spare = bitCount >> 3;
                in -= spare;
                bitCount -= spare * 8;
                FBitBuf = bitBuf & ((TBits(1) << bitCount) - 1);
                FBitCount = bitCount;
                FIn = in;
                FOutNow = out;
                if (bad) {
                    // The careful path below finds the fault again with
                    // zlib's own order of reading.
                } else if (ended) {
                    FStage = stBlockHeader;
                    break;
                }
            }
            // One symbol the careful way (near the ends of the input or the
            // output, or scanning).
            if (!scan && out == End)
                return finish(irFull);
            FOutNow = out;
            uint32_t e;
            if (!Decode(FLitLen, KLitLenRoot, e))
                return starved();
            const TKind kind = KindOf(e);
            if (kind == kInvalid)
                return finish(Fail());
            if (kind == kLiteral) {
                if (out == End)
                    return finish(scan ? irStopped : irFull);
                Drop(LengthOf(e));
                *out++ = uint8_t(ValueOf(e));
                break;
            }
            Drop(LengthOf(e));
            if (kind == kEnd) {
                FStage = stBlockHeader;
                break;
            }
            const int lengthExtra = ExtraOf(e);
            if (!Need(lengthExtra))
                return starved();
            const uint32_t length = ValueOf(e) + uint32_t(Peek(lengthExtra));
            Drop(lengthExtra);
            uint32_t d;
            if (!Decode(FDist, KDistRoot, d))
                return starved();
            if (KindOf(d) != kDistance)
                return finish(Fail());
            Drop(LengthOf(d));
            const int distExtra = ExtraOf(d);
            if (!Need(distExtra))
                return starved();
            FPendingDistance = ValueOf(d) + uint32_t(Peek(distExtra));
            Drop(distExtra);
            FPendingLength = length;
            break;
        }
        case stCheck:
            while (FHeaderBytes < 4) {
                if (!Need(8))
                    return starved();
                FCheck = FCheck << 8 | uint32_t(Peek(8));
                Drop(8);
                ++FHeaderBytes;
            }
            if (FAdlerFrom && out > FAdlerFrom)
                FAdler = UpdateAdler32(FAdler, FAdlerFrom, size_t(out - FAdlerFrom));
            FAdlerFrom = out;
            if (FCheck != FAdler)
                return finish(Fail());
            FStage = stDone;
            break;
        case stDone:
            return finish(irEnd);
        case stBad:
            return finish(irError);
        }
    }
}
