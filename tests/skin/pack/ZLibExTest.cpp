/*
 * Tests the zlib facade against zlib itself: the decompression stream, which reads from a shared
 * source and must stop exactly where its own stream ends; the compression stream, which writes to
 * a destination; and the buffer, stream and string routines with the errors they raise. Reference
 * streams come from compress2 and are checked with uncompress, so a fault in the facade cannot
 * cancel itself out across both directions. Deflated builds reference input, ReadAll drains a
 * stream in fixed pieces, ExpectRaises checks an exception's type and message, and ProgressCounter
 * counts OnProgress calls.
 */
#include <gtest/gtest.h>

#include "PackTestUtil.h"
#include "skin/base/ZLibEx.h"

namespace {

// A zlib stream made by zlib itself, independent of the facade.
Bytes Deflated(const Bytes& data, int level = Z_DEFAULT_COMPRESSION)
{
    // compressBound gives zlib's worst-case size, so compress2 cannot run out of room; compress2
    // then rewrites n with the real length and the vector is trimmed to it.
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void.
    EXPECT_EQ(compress2(out.data(), &n, data.data(), uLong(data.size()), level), Z_OK);
    out.resize(n);
    return out;
}

Bytes ReadAll(TStream& s, int32_t piece = 4096)
{
    Bytes out;
    Bytes buf(static_cast<size_t>(piece));
    // Only a zero count stops the loop, so short reads are drained too, and only the n bytes
    // actually read are appended.
    for (int32_t n; (n = s.Read(buf.data(), piece)) > 0;)
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    return out;
}

template <class E, class F>
void ExpectRaises(F&& f, const wchar_t* message)
{
    // If f returns normally the test fails here; an exception of a type other than E is not caught
    // and fails the test through gtest.
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

struct ProgressCounter : TObject {
    int Count = 0;
    void Progress(TObject*) { ++Count; }
};

}  // namespace

// Zlib streams back to back in one source: each decompression stream yields
// exactly its own data and leaves the source right after its stream, also
// when the stream spans several reads of the 131,072-byte buffer.
TEST(ZDecompressionStream, ConsecutiveStreamsInOneSource)
{
    // The empty part checks that a stream with no content still ends on its own; the "head" and
    // "tail" markers show the decompressors start at offset 4 and consume no bytes after the last
    // stream.
    const std::vector<Bytes> parts = {TextBytes(10, 1), TextBytes(700, 2), RandomBytes(300000, 3), Bytes{}, TextBytes(5, 4)};
    TMemoryStream src;
    src.WriteBuffer("head", 4);
    std::vector<int64_t> ends;
    for (const Bytes& p : parts) {
        PutBytes(src, Deflated(p));
        // ends[i] is the source position just after stream i, where its decompressor must leave
        // the source.
        ends.push_back(src.Position());
    }
    src.WriteBuffer("tail", 4);

    src.SetPosition(4);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        // Each decompressor starts at the current source position, which the previous one must
        // have left right after its own stream.
        TZDecompressionStream z(&src);
        ProgressCounter progress;
        z.SetOnProgress(Bind(&progress, &ProgressCounter::Progress));
        Bytes got(parts[i].size());
        z.ReadBuffer(got.data(), int32_t(got.size()));
        EXPECT_EQ(got, parts[i]);
        // Asking for more reaches the end of the stream, never the next one.
        uint8_t extra;
        EXPECT_EQ(z.Read(&extra, 1), 0);
        EXPECT_TRUE(z.EndOfStream());
        EXPECT_EQ(src.Position(), ends[i]);
        // The expected counts fit one progress call per source fill: the roughly 300,000
        // compressed bytes of random data need three 131,072-byte fills, and every other part
        // needs one.
        EXPECT_EQ(progress.Count, parts[i].size() > 200000 ? 3 : 1);
    }
    char tail[4];
    src.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

// The end of a stream is seen as soon as its checksum is buffered, even when
// the last byte asked for was the last byte of content.
TEST(ZDecompressionStream, ExactReadLeavesSourceAfterStream)
{
    const Bytes data = TextBytes(1000, 5);
    TMemoryStream src;
    PutBytes(src, Deflated(data));
    const int64_t end = src.Position();
    PutBytes(src, Deflated(data));
    src.SetPosition(0);
    {
        TZDecompressionStream z(&src);
        Bytes got(data.size());
        z.ReadBuffer(got.data(), int32_t(got.size()));
        EXPECT_TRUE(z.EndOfStream());
    }
    EXPECT_EQ(src.Position(), end);
}

// Reading moves the source back to where this stream continues, whoever moved it.
TEST(ZDecompressionStream, SourceMovedBetweenReads)
{
    const Bytes data = RandomBytes(200000, 6);
    TMemoryStream src;
    PutBytes(src, Deflated(data));
    src.SetPosition(0);
    TZDecompressionStream z(&src);
    Bytes got(data.size());
    z.ReadBuffer(got.data(), 1000);
    // Position 7 lies inside the compressed data; reading from there instead of from the stream's
    // own place would corrupt the output.
    src.SetPosition(7);
    z.ReadBuffer(got.data() + 1000, int32_t(data.size() - 1000));
    EXPECT_EQ(got, data);
}

TEST(ZDecompressionStream, SeekRules)
{
    const Bytes data = TextBytes(50000, 7);
    TMemoryStream src;
    // With ten bytes in front, rewinding wrongly to source offset 0 instead of 10 would show.
    src.WriteBuffer("0123456789", 10);   // the stream does not start at 0
    PutBytes(src, Deflated(data));
    src.SetPosition(10);
    TZDecompressionStream z(&src);

    // A zero move from the current position only reports where the content stands.
    EXPECT_EQ(z.Seek(0, soCurrent), 0);
    EXPECT_EQ(src.Position(), 10) << "asking for the position reads nothing";
    uint8_t b[100];
    z.ReadBuffer(b, 100);
    EXPECT_EQ(z.Seek(0, soCurrent), 100);

    // A forward seek decompresses and discards up to the target: 20,000 past position 100 lands on
    // 20,100.
    EXPECT_EQ(z.Seek(20000, soCurrent), 20100);   // forward from here
    z.ReadBuffer(b, 1);
    EXPECT_EQ(b[0], data[20100]);
    EXPECT_EQ(z.Seek(30000, soBeginning), 30000);  // forward from the start
    z.ReadBuffer(b, 1);
    EXPECT_EQ(b[0], data[30000]);
    // Zero from the end returns the full content length, 50,000 bytes.
    EXPECT_EQ(z.Seek(0, soEnd), int64_t(data.size()));

    // Back to the start: decompression begins again where the stream began.
    EXPECT_EQ(z.Seek(0, soBeginning), 0);
    EXPECT_EQ(ReadAll(z), data);

    z.Seek(0, soBeginning);
    z.ReadBuffer(b, 100);
    // From position 100, only a seek to 0 from the start may go backwards, and soEnd accepts only
    // offset 0: 50 from the start and -1 from here move back, while -10 and 5 from the end are
    // refused even though 49,990 still lies ahead.
    for (auto [offset, origin] : {std::pair<int64_t, TSeekOrigin>{50, soBeginning}, {-1, soCurrent}, {-10, soEnd}, {5, soEnd}}) {
        SCOPED_TRACE(offset);
        // The bindings are copied into the lambda by name because a C++17 lambda cannot capture
        // structured bindings directly.
        ExpectRaises<EZDecompressionError>([&, offset = offset, origin = origin] { z.Seek(offset, origin); },
                                           L"Invalid ZStream operation!");
    }
    // Skipping past the content raises EReadError, not the invalid-operation error.
    EXPECT_THROW(z.Seek(int64_t(data.size()) + 1, soBeginning), EReadError) << "past the end of the content";
}

// A compression stream cannot be read; Seek(0, soCurrent) reports the 4 bytes written, and any
// other seek raises.
TEST(ZStreams, WrongDirectionRaises)
{
    TMemoryStream dest;
    TZCompressionStream c(&dest);
    uint8_t b[4] = {1, 2, 3, 4};
    ExpectRaises<EZCompressionError>([&] { c.Read(b, 4); }, L"Invalid ZStream operation!");
    c.WriteBuffer(b, 4);
    EXPECT_EQ(c.Seek(0, soCurrent), 4);
    ExpectRaises<EZCompressionError>([&] { c.Seek(0, soBeginning); }, L"Invalid ZStream operation!");
    ExpectRaises<EZCompressionError>([&] { c.Seek(1, soCurrent); }, L"Invalid ZStream operation!");

    TMemoryStream src;
    PutBytes(src, Deflated(Bytes{1, 2}));
    src.SetPosition(0);
    TZDecompressionStream d(&src);
    // A plain try block, so the exception's class name can be checked as well as its message.
    try {
        d.Write(b, 4);
        ADD_FAILURE() << "no exception";
    } catch (const EZDecompressionError& e) {
        EXPECT_EQ(e.Message(), L"Invalid ZStream operation!");
        EXPECT_EQ(e.ClassName(), L"EZDecompressionError");
    }
}

// Written in uneven pieces at a non-zero position, more than one buffer of
// output: the destination holds one valid zlib stream after the old bytes.
TEST(ZCompressionStream, RoundTripThroughDestination)
{
    const Bytes data = RandomBytes(400000, 8);
    TMemoryStream dest;
    dest.WriteBuffer("keep", 4);
    ProgressCounter progress;
    {
        TZCompressionStream c(&dest, zcMax);
        c.SetOnProgress(Bind(&progress, &ProgressCounter::Progress));
        for (size_t at = 0; at < data.size();) {
            // Piece sizes double at first (1, 2, 4, 8, ... as at runs 0, 1, 3, 7) and then wrap at
            // 70,001, giving uneven writes.
            size_t n = std::min<size_t>(data.size() - at, 1 + at % 70001);
            c.WriteBuffer(data.data() + at, int32_t(n));
            at += n;
        }
        c.Finish();
        // Random data comes out larger than it went in, so out / in exceeds 1 and the rate is
        // negative.
        EXPECT_LT(c.GetCompressionRate(), 0.0f) << "random data grows";
    }
    EXPECT_GE(progress.Count, 3);
    const Bytes all = StreamBytes(dest);
    EXPECT_EQ(std::string(all.begin(), all.begin() + 4), "keep");
    uLongf n = uLongf(data.size());
    Bytes back(n);
    // Inflating everything after "keep" in a single call proves the destination holds one complete
    // zlib stream; n starts as the known content size.
    ASSERT_EQ(uncompress(back.data(), &n, all.data() + 4, uLong(all.size() - 4)), Z_OK);
    EXPECT_EQ(back, data);
}

// The rate is the share of the input saved: (1 - out / in) * 100 over the
// bytes taken and written so far.
TEST(ZCompressionStream, DestructorFinishesAndRateOfText)
{
    const Bytes data = TextBytes(100000, 9);
    TMemoryStream dest, finished;
    float rate = 0;
    {
        TZCompressionStream c(&dest);
        // With nothing taken in yet, the rate reads 0.
        EXPECT_EQ(c.GetCompressionRate(), 0.0f);
        // c is never finished explicitly; its destructor at the end of the scope must do it.
        PutBytes(c, data);
        TZCompressionStream f(&finished);
        PutBytes(f, data);
        f.Finish();
        rate = f.GetCompressionRate();
        // Here out is finished.Size(), the whole finished stream, and in is the 100,000 bytes of
        // text.
        EXPECT_EQ(rate, float((1.0 - double(finished.Size()) / double(data.size())) * 100.0));
    }
    EXPECT_GT(rate, 50.0f) << "text compresses well";
    EXPECT_LT(rate, 100.0f);
    // Both destinations must hold the same bytes, so finishing through the destructor matches
    // Finish.
    EXPECT_EQ(StreamBytes(dest), StreamBytes(finished)) << "the destructor finishes the same way";
    dest.SetPosition(0);
    TZDecompressionStream d(&dest);
    EXPECT_EQ(ReadAll(d), data);
}

TEST(ZBuffers, RoundTripsAndGrowth)
{
    struct Case {
        const char* name;
        Bytes data;
        // The size hint handed to ZDecompress: 10 is far below the content and forces the output
        // to grow, and 1 << 20 is far above it, yet the result must still have exactly the
        // content's size.
        int32_t estimate;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", {42}, 0},
        {"text", TextBytes(1000, 10), 0},
        {"zeros grow from the step", Bytes(300000, 0), 0},
        {"random", RandomBytes(200000, 11), 0},
        {"estimate too small", TextBytes(70000, 12), 10},
        {"estimate too large", TextBytes(700, 13), 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* packed = nullptr;
        int32_t packedSize = 0;
        // ZCompress allocates packed itself; the caller frees it with delete[].
        ZCompress(c.data.data(), int32_t(c.data.size()), packed, packedSize);
        ASSERT_NE(packed, nullptr);
        uint8_t* out = nullptr;
        // outSize starts at -1, so a call that never set it would fail the comparison.
        int32_t outSize = -1;
        ZDecompress(packed, packedSize, out, outSize, c.estimate);
        EXPECT_EQ(Bytes(out, out + outSize), c.data);
        delete[] packed;
        delete[] out;
    }
    // The starting output room: 1,280 bytes for 1,000 bytes of input, and 256 for empty input, so
    // even empty input gets a buffer.
    EXPECT_EQ(ZCompressInitialRoom(1000), 1280);
    EXPECT_EQ(ZCompressInitialRoom(0), 256);
}

TEST(ZBuffers, DamagedInputRaisesAndFreesOutput)
{
    const Bytes data = TextBytes(5000, 14);
    const Bytes packed = Deflated(data);
    struct Case {
        const char* name;
        Bytes input;
        int code;
        const wchar_t* text;
    };
    Bytes corrupt = packed;
    // Flipping a middle byte damages the deflate data, while flipping the last byte damages the
    // Adler-32 trailer, which zlib checks only after all content.
    corrupt[packed.size() / 2] ^= 0x55;
    Bytes badCheck = packed;
    badCheck.back() ^= 1;
    // Input that ends early gives Z_BUF_ERROR; input that is present but wrong gives Z_DATA_ERROR.
    const Case cases[] = {
        {"truncated", Bytes(packed.begin(), packed.end() - 10), Z_BUF_ERROR, L"buffer error"},
        {"empty", {}, Z_BUF_ERROR, L"buffer error"},
        {"bad header", Bytes{0x12, 0x34, 0x56}, Z_DATA_ERROR, L"data error"},
        {"corrupt data", corrupt, Z_DATA_ERROR, L"data error"},
        {"bad checksum", badCheck, Z_DATA_ERROR, L"data error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // out starts non-null, so finding nullptr afterwards proves the routine clears its output
        // on failure and does not merely leave it untouched.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        int32_t outSize = 0;
        try {
            ZDecompress(c.input.data(), int32_t(c.input.size()), out, outSize);
            ADD_FAILURE() << "no exception";
        } catch (const EZDecompressionError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Message(), c.text);
        }
        EXPECT_EQ(out, nullptr);
    }
}

// A stream that asks for a preset dictionary is an error, not a stall.
TEST(ZStreams, DictionaryStreamRaises)
{
    const Bytes data = TextBytes(300, 15);
    TZStreamRec z{};
    ASSERT_EQ(deflateInit(&z, 6), Z_OK);
    const Bytef dict[] = "skin button glyph";
    // With a dictionary set, deflate writes a header that asks for it, and inflate answers
    // Z_NEED_DICT; sizeof dict counts the terminating NUL.
    deflateSetDictionary(&z, dict, sizeof dict);
    Bytes packed(1000);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);

    TMemoryStream src;
    PutBytes(src, packed);
    src.SetPosition(0);
    TZDecompressionStream d(&src);
    uint8_t b[10];
    // The stream, the buffer routine and the stream routine each raise on it.
    ExpectRaises<EZDecompressionError>([&] { d.Read(b, 10); }, L"need dictionary");

    uint8_t* out = nullptr;
    int32_t outSize = 0;
    EXPECT_THROW(ZDecompress(packed.data(), int32_t(packed.size()), out, outSize), EZDecompressionError);
    src.SetPosition(0);
    TMemoryStream sink;
    EXPECT_THROW(ZDecompressStream(&src, &sink), EZDecompressionError);
}

// A cut stream gives fewer bytes than asked (and a buffer read raises);
// it never waits for more.
TEST(ZDecompressionStream, TruncatedSource)
{
    const Bytes data = RandomBytes(150000, 16);
    const Bytes packed = Deflated(data);
    // The cuts fall inside or before the two-byte header, in the middle of the data, at the start
    // of the four-byte checksum, and one byte before the end.
    for (size_t cut : {size_t(0), size_t(1), size_t(2), packed.size() / 2, packed.size() - 4, packed.size() - 1}) {
        SCOPED_TRACE(cut);
        TMemoryStream src;
        src.WriteBuffer(packed.data(), int32_t(cut));
        src.SetPosition(0);
        TZDecompressionStream d(&src);
        Bytes got = ReadAll(d);
        EXPECT_LE(got.size(), data.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
        // The end is never reached because the complete checksum was never buffered.
        EXPECT_FALSE(d.EndOfStream());
        // Only the checksum missing: the content is all there.
        EXPECT_EQ(got.size() == data.size(), cut >= packed.size() - 4);
        d.Seek(0, soBeginning);
        Bytes all(data.size() + 1);
        // After rewinding, asking for one byte more than the content raises EReadError rather than
        // returning short.
        EXPECT_THROW(d.ReadBuffer(all.data(), int32_t(all.size())), EReadError);
    }
}

TEST(ZStreamRoutines, RoundTripLeavesInputAfterStream)
{
    // Empty input, short text, random data and a run of 200,000 equal bytes.
    for (const Bytes& data : {Bytes{}, TextBytes(100, 17), RandomBytes(100000, 18), Bytes(200000, 7)}) {
        SCOPED_TRACE(data.size());
        TMemoryStream in, packed, out;
        PutBytes(in, data);
        in.SetPosition(0);
        ZCompressStream(&in, &packed, zcDefault);
        const int64_t end = packed.Position();
        // The bytes "next" after the stream show that ZDecompressStream stops at the stream's end.
        packed.WriteBuffer("next", 4);
        packed.SetPosition(0);
        ZDecompressStream(&packed, &out);
        EXPECT_EQ(StreamBytes(out), data);
        EXPECT_EQ(packed.Position(), end);
    }
}

TEST(ZStreamRoutines, WebFormIsRawDeflate)
{
    const Bytes data = TextBytes(20000, 19);
    TMemoryStream in, packed, out;
    PutBytes(in, data);
    in.SetPosition(0);
    ZCompressStreamWeb(&in, &packed);
    packed.SetPosition(0);
    EXPECT_THROW(ZDecompressStream(&packed, &out), EZDecompressionError) << "no zlib header";
    packed.SetPosition(0);
    out.Clear();
    // In zlib, -15 window bits means raw deflate with a 32 KB window and no header or checksum.
    ZDecompressStream2(&packed, &out, -15);
    EXPECT_EQ(StreamBytes(out), data);
}

TEST(ZStreamRoutines, TruncatedInputRaisesBufferError)
{
    const Bytes packed = Deflated(RandomBytes(80000, 20));
    for (size_t cut : {size_t(0), size_t(5), packed.size() / 3, packed.size() - 1}) {
        SCOPED_TRACE(cut);
        TMemoryStream in, out;
        in.WriteBuffer(packed.data(), int32_t(cut));
        in.SetPosition(0);
        ExpectRaises<EZDecompressionError>([&] { ZDecompressStream(&in, &out); }, L"buffer error");
    }
}

TEST(ZLibEx, TextFormsAndChecksums)
{
    const UnicodeString text = L"스킨 설명 Options.dat [GLOBALINFO]";
    EXPECT_EQ(ZDecompressStr(ZCompressStr(text)), text);
    const AnsiString ex = ZCompressStrEx(text, zcMax);
    // The Ex form's first byte matches the byte size of the UTF-16 text.
    EXPECT_EQ(uint8_t(ex[0]), text.size() * sizeof(wchar_t));
    EXPECT_EQ(ZDecompressStrEx(ex), text);
    // Three bytes are too few to decompress, and this raises.
    EXPECT_THROW(ZDecompressStrEx(ex.substr(0, 3)), EZDecompressionError);
    EXPECT_EQ(ZDecompressStr2(ZCompressStrWeb(text), -15), text);

    const char abc[] = "abc";
    EXPECT_EQ(ZAdler32(1, abc, 3), 0x024d0127u);
    EXPECT_EQ(ZCrc32(0, abc, 3), 0x352441c2u);
    // A CRC chained over two pieces equals the CRC computed in one pass.
    EXPECT_EQ(ZCrc32(ZCrc32(0, abc, 1), abc + 1, 2), 0x352441c2u);

    TZStreamRec z{};
    // The wrapper must initialise a zeroed record for inflate; inflateEnd then releases it.
    EXPECT_EQ(InflateInit(z), Z_OK);
    inflateEnd(&z);
}
