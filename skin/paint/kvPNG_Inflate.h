// Inflate for the PNG reader's image data: the zlib format (header, deflate
// blocks, Adler-32), decoded straight into the reader's block of filtered
// rows.  It gives exactly what zlib's inflate gives and refuses what zlib
// refuses, at the same points of the input (the reader is fed the image
// data piece by piece and asks for more only when it needs the next bits),
// but decodes the Huffman codes a table look-up a symbol, with a bit buffer
// of the machine's word filled several bytes at once.  Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>

class TPNGInflater {
public:
    // Where the compressed data comes from: the next piece (false when
    // there is none).  Asked only when the decoder needs bits past the
    // current piece.
    class TInput {
    public:
        virtual ~TInput() = default;
        virtual bool NextPiece(const uint8_t*& Data, size_t& Size) = 0;
    };

    enum TResult {
        irFull,     // the output asked for is there
        irEnd,      // the stream and its check ended (the output may be short)
        irNoInput,  // the data ended before the output or the stream did
        irStopped,  // Scan: the decoder went as far as it could without output or input
        irError     // damaged data, as zlib refuses it
    };

    explicit TPNGInflater(TInput& Input);

    // Decodes Size bytes to Out.  The History bytes before Out must hold the
    // last min(History, 32K) bytes decoded before (back references read
    // them).  The piece in hand is used first; the rest comes from Input.
    TResult Inflate(uint8_t* Out, size_t Size, size_t History);
    // Goes on from where Inflate stopped as zlib does after the output is
    // full: the next symbols, block headers and the check, within the piece
    // in hand only, stopping at the first byte it would have to write.
    TResult Scan();

    // Bytes of the piece in hand not consumed (whole bytes held in the bit
    // buffer count as not consumed).
    size_t InputLeft() const;
    // Total bytes decoded.
    uint64_t TotalOut() const { return FTotal; }
    // The check sum of the output so far.
    uint32_t Adler() const { return FAdler; }

private:
    using TBits = size_t;
    static constexpr int KWordBits = int(sizeof(TBits) * 8);

    enum TStage { stHeader, stDictId, stNeedDict, stBlockHeader, stStored, stCodes, stCheck, stDone, stBad };

    // The bits of the stream as they come: Need asks for N bits (from the
    // piece in hand, else the next piece when FMayPull).
    bool Need(int N);
    TBits Peek(int N) const { return FBitBuf & ((TBits(1) << N) - 1); }
    void Drop(int N)
    {
        FBitBuf >>= N;
        FBitCount -= N;
    }
    // A symbol of Table (root bits Root): the entry, once the code's own
    // length of bits is there.  False when the bits did not come.
    bool Decode(const uint32_t* Table, int Root, uint32_t& Entry);
    // The next piece of input; false (FOutOfInput set) when there is none
    // or pulling is not allowed.
    bool Pull();

    bool ReadHeader(TResult& Result);
    bool ReadBlockHeader(TResult& Result);
    bool ReadDynamicTables(TResult& Result);
    TResult Run(uint8_t* Out, uint8_t* End);
    TResult Fail();

    // Zlib's rule for a back reference: at most the output of the current
    // call plus what the window holds from before it.
    bool DistanceAllowed(uint32_t Distance, const uint8_t* Out) const;

    TInput& FInput;
    const uint8_t* FIn = nullptr;
    const uint8_t* FInEnd = nullptr;
    TBits FBitBuf = 0;
    int FBitCount = 0;
    bool FMayPull = true;
    bool FOutOfInput = false; // the last Need failed for want of input

    TStage FStage = stHeader;
    bool FLastBlock = false;
    static constexpr int FWindowBits = 15; // zlib's inflateInit window, whatever the header says
    uint32_t FHeaderBytes = 0; // dictionary id or check bytes taken so far
    uint32_t FStoredLeft = 0;
    // A match whose copy was cut by the end of the output.
    uint32_t FPendingLength = 0;
    uint32_t FPendingDistance = 0;
    uint64_t FTotal = 0;           // bytes decoded before the current run
    uint64_t FCallStart = 0;       // bytes decoded when the current zlib call began
    const uint8_t* FCallOut = nullptr; // the output position at that moment
    const uint8_t* FRunOut = nullptr;  // the output position the current run began at
    const uint8_t* FOutNow = nullptr;  // the output position of the careful path
    const uint8_t* FAdlerFrom = nullptr; // output not yet in the check sum
    uint32_t FAdler = 1;
    uint32_t FCheck = 0;

    // Current block's tables (dynamic ones built here; fixed ones shared).
    const uint32_t* FLitLen = nullptr;
    const uint32_t* FDist = nullptr;
    uint32_t FLitLenTable[2048];
    uint32_t FDistTable[1024];
};

// Builds a decoding table of a canonical Huffman code (Lengths of Count
// symbols) in zlib's way: false for an over-subscribed code, or an
// incomplete one other than a single code of one bit (for code lengths,
// any incomplete code).  Exposed for the tests.
enum TPNGCodeKind { ckCodeLengths, ckLitLen, ckDistances };
bool BuildPNGInflateTable(TPNGCodeKind Kind, const uint8_t* Lengths, int Count, uint32_t* Table, int TableSize,
                          int Root);
