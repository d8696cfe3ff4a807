// The image data's inflate against zlib's own, driven the way the reader
// drives each: the same input pieces, the same blocks of output asked for.
// Intact streams of every kind (stored, fixed and dynamic blocks, small
// windows) must give zlib's bytes; damaged, cut and padded ones the same
// outcome as zlib (decoded, no more input, the stream ended early or with
// data after it, or refused).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "skin/paint/kvPNG_Decoder.h"
#include "skin/paint/kvPNG_Inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One run's result: how the run ended, and the bytes it produced until then.
struct Outcome {
    std::string Kind; // "ok", "incomplete", "extra", "error"
    Bytes Out;
};

// The compressed stream handed out in pieces of the sizes given in turn.
struct Pieces {
    const Bytes& Data;
    const std::vector<size_t>& Sizes;
    size_t Pos = 0, Next = 0;
    bool Take(const uint8_t*& P, size_t& N)
    {
        // Once every byte has been handed out it returns false and leaves P and N as they were.
        if (Pos >= Data.size())
            return false;
        // The sizes are used in turn and repeat, and the last piece is cut to what remains. For
        // example, sizes {3, 5} over 10 bytes give pieces of 3, 5 and 2.
        N = std::min(Sizes[Next++ % Sizes.size()], Data.size() - Pos);
        P = Data.data() + Pos;
        Pos += N;
        return true;
    }
    bool More() const { return Pos < Data.size(); }
};

// zlib, as the reader called it before: one inflate call a piece, never
// asked for more than the block's missing bytes.
Outcome WithZlib(const Bytes& Z, const std::vector<size_t>& Sizes, size_t Total, size_t Block)
{
    Outcome r;
    Pieces in{Z, Sizes};
    z_stream z{};
    inflateInit(&z);
    const uint8_t* piece = nullptr;
    size_t left = 0;
    int result = Z_OK;
    // Each pass fills one block of at most Block bytes. The loop stops once an outcome is set.
    for (size_t done = 0; done < Total && r.Kind.empty();) {
        const size_t want = std::min(Block, Total - done);
        Bytes out(want);
        size_t missing = want;
        while (missing > 0) {
            // A new piece is fetched only when the current one is used up and zlib has not yet
            // ended or failed.
            const bool noInput = left == 0 && result == Z_OK && !in.Take(piece, left);
            if (noInput)
                left = 0;
            uint8_t* dest = out.data() + (want - missing);
            if (result == Z_OK) {
                z.next_in = const_cast<Bytef*>(piece);
                z.avail_in = uInt(left);
                z.next_out = dest;
                z.avail_out = uInt(missing);
                // Z_PARTIAL_FLUSH lets zlib return whatever output it can from the input it has so
                // far.
                result = inflate(&z, Z_PARTIAL_FLUSH);
                // Only the bytes zlib actually consumed are taken off the piece, so the rest is
                // passed in again on the next call.
                left -= size_t(z.next_in - piece);
                piece = z.next_in;
            }
            const size_t produced = size_t(z.next_out - dest);
            // Running out of input counts as incomplete only if nothing came out. zlib can still
            // release output it was holding with no new input.
            if (noInput && produced == 0) {
                r.Kind = "incomplete";
                break;
            }
            missing -= produced;
            if (result == Z_STREAM_END) {
                // If the stream ends before the caller's total is reached, or leaves bytes unread,
                // the result is "extra". That covers both a stream that ended early and one with
                // data after its end.
                if (missing > 0 || left > 0 || in.More())
                    r.Kind = "extra";
                break;
            }
            if (result != Z_OK) {
                r.Kind = "error";
                break;
            }
        }
        // Only the bytes actually produced are kept, so a block cut short by an outcome adds just
        // its filled part.
        r.Out.insert(r.Out.end(), out.begin(), out.begin() + long(want - missing));
        done += want;
    }
    inflateEnd(&z);
    if (r.Kind.empty())
        r.Kind = "ok";
    return r;
}

struct Input : TPNGInflater::TInput {
    Pieces& In;
    explicit Input(Pieces& P) : In(P) {}
    bool NextPiece(const uint8_t*& Data, size_t& Size) override { return In.Take(Data, Size); }
};

// The reader's inflate: blocks after 32K of history, Scan after the last.
Outcome WithOurs(const Bytes& Z, const std::vector<size_t>& Sizes, size_t Total, size_t Block)
{
    Outcome r;
    Pieces pieces{Z, Sizes};
    Input input(pieces);
    TPNGInflater inflater(input);
    // The first 32K of the buffer hold history, so back-references can reach output from earlier
    // blocks.
    Bytes buffer(32768 + Block);
    uint8_t* block = buffer.data() + 32768;
    size_t last = 0;
    for (size_t done = 0; done < Total && r.Kind.empty();) {
        const size_t want = std::min(Block, Total - done);
        const size_t history = std::min<size_t>(done, 32768);
        // The last up to 32K bytes of output are moved to sit just before the block. For example,
        // with Block 100 after two blocks, the bytes from block-100 to block+100 move to block-200
        // to block. memmove copes with the overlap.
        std::memmove(block - history, block + last - history, history);
        TPNGInflater::TResult result = inflater.Inflate(block, want, history);
        // Only after the final block is filled does Scan look on for the stream's end, so an early
        // end or trailing data is seen.
        if (result == TPNGInflater::irFull && done + want == Total)
            result = inflater.Scan();
        switch (result) {
        case TPNGInflater::irFull:
        // Both of these go on to the next block with no outcome set.
        case TPNGInflater::irStopped: break;
        case TPNGInflater::irNoInput: r.Kind = "incomplete"; break;
        case TPNGInflater::irError: r.Kind = "error"; break;
        case TPNGInflater::irEnd:
            if (inflater.TotalOut() < Total || inflater.InputLeft() > 0 || pieces.More())
                r.Kind = "extra";
            break;
        }
        // A block that ended in an outcome is not appended. The second test compares bytes only
        // when the result is "ok".
        if (r.Kind.empty())
            r.Out.insert(r.Out.end(), block, block + want);
        last = want;
        done += want;
    }
    if (r.Kind.empty())
        r.Kind = "ok";
    return r;
}

Bytes Deflate(const Bytes& Raw, int Level, int WindowBits, int Strategy)
{
    z_stream z{};
    deflateInit2(&z, Level, Z_DEFLATED, WindowBits, 8, Strategy);
    // The 16 bytes above deflateBound leave room for one Z_FINISH call to finish the stream.
    Bytes out(deflateBound(&z, uLong(Raw.size())) + 16);
    z.next_in = const_cast<Bytef*>(Raw.data());
    z.avail_in = uInt(Raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The buffer is cut to what was actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Sample(std::mt19937& Rng, size_t N, int Kind)
{
    Bytes b(N);
    for (size_t i = 0; i < N; ++i)
        switch (Kind) {
        case 0: b[i] = uint8_t(Rng()); break;                       // noise: literals
        case 1: b[i] = uint8_t(i / 5 + Rng() % 3); break;           // slow ramps
        case 2: b[i] = uint8_t((i % 251) * 7); break;               // long repeats
        default: b[i] = uint8_t(Rng() % 3 == 0 ? Rng() : 0); break; // runs of zeros
        }
    return b;
}

} // namespace

TEST(PngInflate, IntactStreamsOfEveryKindGiveZlibsBytes)
{
    std::mt19937 rng(21);
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (int t = 0; t < 160; ++t) {
        // The inputs range from 1 to 200000 bytes, so many of them span several 32K windows and
        // blocks.
        const size_t n = 1 + rng() % 200000;
        const Bytes raw = Sample(rng, n, t % 4);
        // Level 0 gives stored blocks, window bits 9 to 15 give small windows, and Z_FIXED gives
        // fixed blocks.
        const Bytes z = Deflate(raw, t % 10, 9 + t % 7, strategies[t % 5]);
        // Every third case hands out pieces of at most 9 bytes.
        std::vector<size_t> sizes = {1 + rng() % (t % 3 == 0 ? 9 : 70000), 1 + rng() % 300};
        const size_t block = 1 + rng() % 300000;
        SCOPED_TRACE(t);
        const Outcome ours = WithOurs(z, sizes, n, block);
        EXPECT_EQ(ours.Kind, "ok");
        EXPECT_TRUE(ours.Out == raw);
        // zlib, run the same way, must also report "ok".
        EXPECT_EQ(ours.Kind, WithZlib(z, sizes, n, block).Kind);
    }
}

TEST(PngInflate, DamagedCutAndPaddedStreamsEndAsZlibEndsThem)
{
    std::mt19937 rng(5);
    int outcomes[4] = {};
    for (int t = 0; t < 3000; ++t) {
        const size_t n = 1 + rng() % 20000;
        Bytes z = Deflate(Sample(rng, n, t % 4), 1 + t % 9, 9 + t % 7, t % 7 == 0 ? Z_FIXED : Z_DEFAULT_STRATEGY);
        // There are four kinds of damage: one to three bytes changed, the stream cut short, one
        // byte added, or a single bit flipped.
        switch (t % 4) {
        case 0:
            for (int i = 1 + int(rng() % 3); i > 0; --i)
                z[rng() % z.size()] ^= uint8_t(1 + rng() % 255);
            break;
        // rng() % z.size() can be 0, which leaves an empty stream.
        case 1: z.resize(rng() % z.size()); break;
        case 2: z.push_back(uint8_t(rng())); break;
        default: z[rng() % z.size()] ^= uint8_t(1u << (rng() % 8)); break;
        }
        // The reader's size need not be the stream's.
        const size_t total = t % 5 == 0 ? n + 1 + rng() % 100 : t % 5 == 1 ? 1 + rng() % n : n;
        const std::vector<size_t> sizes = {1 + rng() % (t % 2 ? 5 : 9000), 1 + rng() % 40};
        const size_t block = 1 + rng() % 40000;
        SCOPED_TRACE(t);
        const Outcome zlib = WithZlib(z, sizes, total, block);
        const Outcome ours = WithOurs(z, sizes, total, block);
        ASSERT_EQ(ours.Kind, zlib.Kind);
        if (zlib.Kind == "ok") {
            ASSERT_TRUE(ours.Out == zlib.Out);
        }
        // Each outcome is counted, so the check below proves that all four kinds occurred.
        ++outcomes[zlib.Kind == "ok" ? 0 : zlib.Kind == "incomplete" ? 1 : zlib.Kind == "extra" ? 2 : 3];
    }
    // Every outcome was met.
    for (int c : outcomes)
        EXPECT_GT(c, 0);
}
