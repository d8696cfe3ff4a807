/*
 * Exercises the stream classes: memory, string, file and resource streams. The tests check
 * positions after seeks, reads and writes at or past the end, copying between streams, file share
 * modes, and the exceptions and messages that each failure raises. Memory streams come from
 * Filled, whose byte i holds i, so a byte read back names its own offset. Each test builds its own
 * streams, and file tests work inside a fresh temporary directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "classlib/rtl/Streams.h"
#include "MessageOf.h"
#include "support/TempDir.h"

namespace {

// Returns a new stream that the caller owns, so every test wraps it in a unique_ptr. Byte i holds
// i truncated to 8 bits, and the position is left at n after the writes.
TMemoryStream* Filled(int n)
{
    auto* s = new TMemoryStream;
    for (int i = 0; i < n; ++i) {
        uint8_t b = uint8_t(i);
        s->WriteBuffer(&b, 1);
    }
    return s;
}

} // namespace

TEST(MemoryStreamTest, SeeksFromEachOrigin)
{
    std::unique_ptr<TMemoryStream> s(Filled(10));
    EXPECT_EQ(s->Position(), 10);
    // With 10 bytes, soEnd counts back from the size: 10 - 4 = 6. The soCurrent step before it
    // goes from 3 by 2 to 5.
    EXPECT_EQ(s->Seek(3, soBeginning), 3);
    EXPECT_EQ(s->Seek(2, soCurrent), 5);
    EXPECT_EQ(s->Seek(-4, soEnd), 6);
    uint8_t b = 0;
    s->ReadBuffer(&b, 1);
    EXPECT_EQ(b, 6);
    // Reading one byte moved the position from 6 to 7, so stepping back by 1 returns it to 6.
    EXPECT_EQ(s->Seek(-1, soCurrent), 6);
    // Before the start is refused and leaves the position alone.
    EXPECT_THROW(s->Seek(-7, soCurrent), EStreamError);
    EXPECT_EQ(s->Position(), 6);
}

TEST(MemoryStreamTest, WritingPastTheEndFillsTheGapWithZeros)
{
    std::unique_ptr<TMemoryStream> s(Filled(2));
    // A position beyond the size of 2 is accepted. The write at 5 grows the size to 6 and leaves
    // bytes 2 to 4 as zero.
    s->SetPosition(5);
    uint8_t b = 0xAA;
    s->WriteBuffer(&b, 1);
    ASSERT_EQ(s->Size(), 6);
    const uint8_t* m = static_cast<const uint8_t*>(s->Memory());
    EXPECT_EQ(m[2], 0);
    EXPECT_EQ(m[4], 0);
    EXPECT_EQ(m[5], 0xAA);
    // Reading at or past the end moves nothing.
    s->SetPosition(8);
    EXPECT_EQ(s->Read(&b, 1), 0);
    // Shrinking to 3 while the position is 8 pulls the position back to the new size.
    s->SetSize(3);
    EXPECT_EQ(s->Position(), 3);
    s->Clear();
    EXPECT_EQ(s->Size(), 0);
    EXPECT_EQ(s->Position(), 0);
}

TEST(MemoryStreamTest, ShortReadRaisesAndOddCountsMoveNothing)
{
    std::unique_ptr<TMemoryStream> s(Filled(4));
    s->SetPosition(2);
    uint8_t buf[8] = {};
    // From position 2 only 2 of the 4 bytes remain, so asking for 3 raises EReadError with this
    // text.
    EXPECT_EQ(MessageOf<EReadError>([&] { s->ReadBuffer(buf, 3); }), L"Stream read error");
    // Negative counts return 0 in both directions, and the size stays 4.
    EXPECT_EQ(s->Read(buf, -1), 0);
    EXPECT_EQ(s->Write(buf, -1), 0);
    EXPECT_EQ(s->Size(), 4);
    s->ReadBuffer(buf, 0); // nothing asked, nothing raised
}

TEST(StreamTest, CopyFrom)
{
    std::unique_ptr<TMemoryStream> src(Filled(100));
    TMemoryStream dst;

    // Count 0: the whole source from its start, wherever it stands.
    src->SetPosition(40);
    // A count of 0 rewinds the source first, so position 40 is ignored and all 100 bytes arrive.
    EXPECT_EQ(dst.CopyFrom(src.get(), 0), 100);
    ASSERT_EQ(dst.Size(), 100);
    EXPECT_EQ(std::memcmp(dst.Memory(), src->Memory(), 100), 0);

    // A count copies from the current position.
    dst.Clear();
    src->SetPosition(90);
    // From position 90, 5 bytes copy values 90 to 94 and leave the source at 95.
    EXPECT_EQ(dst.CopyFrom(src.get(), 5), 5);
    EXPECT_EQ(static_cast<const uint8_t*>(dst.Memory())[0], 90);
    EXPECT_EQ(src->Position(), 95);

    // More than the source holds.
    EXPECT_THROW(dst.CopyFrom(src.get(), 6), EReadError);
}

TEST(StreamTest, CopyFromLargerThanOneChunk)
{
    TMemoryStream src;
    // 200000 bytes exceed one copy chunk, so CopyFrom has to loop. The i*7 pattern makes a
    // misplaced chunk show up in the memcmp.
    src.SetSize(200000);
    uint8_t* m = static_cast<uint8_t*>(src.Memory());
    for (int i = 0; i < 200000; ++i)
        m[i] = uint8_t(i * 7);
    TMemoryStream dst;
    dst.CopyFrom(&src, 0);
    ASSERT_EQ(dst.Size(), 200000);
    EXPECT_EQ(std::memcmp(dst.Memory(), src.Memory(), 200000), 0);
}

TEST(StringStreamTest, RoundTripsBytes)
{
    // The explicit length keeps the embedded zero, so the stream holds 4 bytes.
    TStringStream s(AnsiString("ab\0c", 4));
    EXPECT_EQ(s.Position(), 0);
    char c[2];
    s.ReadBuffer(c, 2);
    EXPECT_EQ(c[1], 'b');
    // A write at position 4, the end, appends, and the zero byte survives in DataString.
    s.SetPosition(4);
    s.WriteBuffer("xy", 2);
    EXPECT_EQ(s.DataString(), AnsiString("ab\0cxy", 6));
}

TEST(FileStreamTest, CreateWriteReopenAndTruncate)
{
    TTempDir dir;
    // A non-ASCII name checks that the Unicode path reaches the file system intact.
    UnicodeString name = dir.File(L"종료.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
        // Seek to 11 - 5 = 6 so the next write overwrites the last word in place.
        EXPECT_EQ(f.Seek(-5, soEnd), 6);
        f.WriteBuffer("WORLD", 5);
    }
    {
        TFileStream f(name, fmOpenReadWrite);
        char buf[12] = {};
        f.ReadBuffer(buf, 11);
        EXPECT_STREQ(buf, "hello WORLD");
        // After 11 bytes the stream is at the end of the file, so one more byte cannot be read.
        EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
        // Truncating to 5 also moves the position from 11 to 5.
        f.SetSize(5);
        EXPECT_EQ(f.Size(), 5);
        EXPECT_EQ(f.Position(), 5);
        EXPECT_THROW(f.Seek(-1, soBeginning), EStreamError);
    }
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(f.Size(), 5);
    // A read-only file stream cannot write.
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
}

TEST(FileStreamTest, OpenAndCreateErrorsNameTheFile)
{
    TTempDir dir;
    UnicodeString missing = dir.File(L"missing.txt");
    UnicodeString msg = MessageOf<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); });
    // The rfind at 0 checks that the message begins with the quoted name. The length check
    // requires a system error text after that prefix.
    EXPECT_EQ(msg.rfind(L"Cannot open file \"" + missing + L"\". ", 0), 0u) << msg.size();
    EXPECT_GT(msg.size(), missing.size() + 20);

    // The folders on this path do not exist, so fmCreate fails.
    UnicodeString bad = dir.File(L"no\\such\\folder\\x.txt");
    msg = MessageOf<EFCreateError>([&] { TFileStream f(bad, fmCreate); });
    EXPECT_EQ(msg.rfind(L"Cannot create file \"" + bad + L"\". ", 0), 0u);
}

TEST(FileStreamTest, ShareModesAreHonoured)
{
    TTempDir dir;
    UnicodeString name = dir.File(L"shared.txt");
    // The temporary stream is destroyed at the end of the statement, so the file is closed before
    // reader opens it.
    TFileStream(name, fmCreate).WriteBuffer("abc", 3);

    TFileStream reader(name, fmOpenRead | fmShareDenyWrite);
    // Other readers are let in, writers are not.
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone));
    // reader's fmShareDenyWrite shuts out a second opener that asks to write.
    EXPECT_THROW(TFileStream(name, fmOpenWrite | fmShareDenyNone), EFOpenError);
}

TEST(MemoryStreamTest, FileRoundTrip)
{
    TTempDir dir;
    UnicodeString name = dir.File(L"mem.bin");
    std::unique_ptr<TMemoryStream> s(Filled(255));
    s->SaveToFile(name);
    TMemoryStream back;
    // These 15 bytes must be replaced: after loading, the size is 255 and the position is rewound
    // to 0.
    back.WriteBuffer("old contents go", 15);
    back.LoadFromFile(name);
    ASSERT_EQ(back.Size(), 255);
    EXPECT_EQ(back.Position(), 0);
    EXPECT_EQ(std::memcmp(back.Memory(), s->Memory(), 255), 0);
    EXPECT_THROW(back.LoadFromFile(dir.File(L"none")), EFOpenError);
}

TEST(ResourceStreamTest, ReadsAResourceAndRefusesWrites)
{
    // 16 is the standard Windows RT_VERSION resource type.
    const wchar_t* rtVersion = MAKEINTRESOURCEW(16);
    // "#1" names integer id 1 in text form. A null module and GetModuleHandleW(nullptr) both mean
    // the running executable, so both streams read the same resource.
    TResourceStream byName(nullptr, L"#1", rtVersion);
    TResourceStream byId(GetModuleHandleW(nullptr), 1, rtVersion);
    ASSERT_GT(byName.Size(), 6);
    EXPECT_EQ(byName.Size(), byId.Size());
    uint16_t length = 0;
    byName.ReadBuffer(&length, 2);
    EXPECT_EQ(length, byName.Size()); // the version block starts with its own length
    // Writes and size changes are refused on a resource stream, and the size afterwards is
    // unchanged.
    EXPECT_THROW(byName.WriteBuffer("x", 1), EStreamError);
    EXPECT_THROW(byName.SetSize(0), EStreamError);
    EXPECT_EQ(byName.Size(), byId.Size());

    EXPECT_EQ(MessageOf<EResNotFound>([] { TResourceStream s(nullptr, L"NO_SUCH_FORM", rtRCData); }),
              L"Resource NO_SUCH_FORM not found");
    // An integer id is reported with a leading '#'.
    EXPECT_EQ(MessageOf<EResNotFound>([] { TResourceStream s(nullptr, 4711); }), L"Resource #4711 not found");
}
