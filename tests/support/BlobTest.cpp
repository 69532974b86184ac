/*
 * Tests a byte buffer with a cursor whose copies share one reference-counted record until one of
 * them writes, resizes, assigns or calls makeUnique, which gives that blob its own record. Reads
 * and writes move the cursor; a read that would leave the buffer throws and keeps the cursor where
 * it was. A write past the end grows the record and keeps the bytes already there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/Blob.h"
#include "support/Exception.h"

using Helper::Blob;

namespace {

// Copies exactly getSize bytes, so the comparisons cover the whole record, embedded zero bytes
// included.
std::string bytes(const Blob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize()));
}

} // namespace

TEST(Blob, EmptyAndConstructed)
{
    Blob empty;
    EXPECT_EQ(empty.getBytes(), nullptr);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getPosition(), 0);

    const char text[] = "abcdef";
    Blob copied(text, 6);
    // The constructor copies the text rather than pointing at the caller's array.
    EXPECT_NE(copied.getBytes(), reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(bytes(copied), "abcdef");

    Blob sized(32);
    EXPECT_EQ(sized.getSize(), 32);
    EXPECT_NE(sized.getBytes(), nullptr);

    EXPECT_THROW(Blob(-1), Helper::Exception);
}

TEST(Blob, CopiesShareUntilWritten)
{
    Blob original("hello", 5);
    original.setPosition(1);
    {
        Blob copy(original);
        EXPECT_EQ(copy.getBytes(), original.getBytes());
        EXPECT_EQ(copy.getPosition(), 1);
        EXPECT_EQ(original.getRefCount(), 2);

        Blob assigned;
        assigned = copy;
        EXPECT_EQ(original.getRefCount(), 3);

        // Writing into a record shared by three blobs gives the writer its own record, so the
        // original's count falls from 3 to 2 (original and assigned).
        copy.write("E", 1, 1);
        EXPECT_NE(copy.getBytes(), original.getBytes());
        EXPECT_EQ(bytes(copy), "hEllo");
        EXPECT_EQ(bytes(original), "hello");
        EXPECT_EQ(copy.getRefCount(), 1);
        EXPECT_EQ(original.getRefCount(), 2);
    }
    EXPECT_EQ(original.getRefCount(), 1);
    EXPECT_EQ(bytes(original), "hello");

    // Self-assignment must keep the record rather than drop it before taking it again.
    original = original;
    EXPECT_EQ(bytes(original), "hello");
}

TEST(Blob, MakeUniqueCopiesOnlySharedRecords)
{
    Blob a("xyz", 3);
    const uint8_t* alone = a.getBytes();
    a.makeUnique();
    EXPECT_EQ(a.getBytes(), alone);

    Blob b(a);
    b.makeUnique();
    EXPECT_NE(b.getBytes(), a.getBytes());
    EXPECT_EQ(bytes(b), "xyz");
    EXPECT_EQ(a.getRefCount(), 1);
    EXPECT_EQ(b.getRefCount(), 1);
}

TEST(Blob, WriteGrowsAndAdvances)
{
    Blob blob;
    blob.write("0123456789", 10, 1);
    EXPECT_EQ(blob.getSize(), 10);
    EXPECT_EQ(blob.getPosition(), 10);
    EXPECT_EQ(bytes(blob), "0123456789");

    // Inside the record the size stays; past it the record grows and keeps its bytes.
    blob.setPosition(2);
    blob.write("ab", 2, 1);
    EXPECT_EQ(bytes(blob), "01ab456789");
    blob.setPosition(8);
    // The third argument repeats the given bytes, so one byte written three times gives "XXX", and
    // 8 + 3 = 11 grows the size from 10.
    blob.write("XYZ", 1, 3);
    EXPECT_EQ(blob.getSize(), 11);
    EXPECT_EQ(blob.getPosition(), 11);
    EXPECT_EQ(bytes(blob), "01ab4567XXX");

    blob.setPosition(-1);
    EXPECT_THROW(blob.write("a", 1, 1), Helper::Exception);
}

TEST(Blob, WriteToEmptyBlobWithCursorPastStartStaysInside)
{
    Blob blob;
    blob.setPosition(6);
    // The record grows to the cursor plus the count, 6 + 4 = 10; only the written bytes are
    // checked.
    blob.write("abcd", 4, 1);
    EXPECT_EQ(blob.getSize(), 10);
    EXPECT_EQ(blob.getPosition(), 10);
    EXPECT_EQ(std::memcmp(blob.getBytes() + 6, "abcd", 4), 0);
}

TEST(Blob, WriteFromItsOwnBytes)
{
    Blob blob("abcd", 4);
    Blob shared(blob);
    blob.setPosition(4);
    // Growing (and unsharing) replaces the record the source points into.
    blob.write(blob.getBytes(), 4, 2);
    EXPECT_EQ(bytes(blob), "abcdabcdabcd");
    EXPECT_EQ(bytes(shared), "abcd");
}

TEST(Blob, ReadAdvancesAndNeverLeavesTheBuffer)
{
    Blob blob("abcdef", 6);
    char out[8] = {};
    blob.read(out, 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(blob.getPosition(), 4);

    struct Case {
        int32_t position;
        int32_t count;
    };
    // Each case must throw: 4 + 3 passes the size 6, position 7 is past the end even with count 0,
    // a negative position or count is refused, and 2 + INT32_MAX overflows a 32-bit sum.
    for (Case c : {Case{4, 3}, Case{6, 1}, Case{7, 0}, Case{-1, 1}, Case{0, -1}, Case{2, INT32_MAX}}) {
        blob.setPosition(c.position);
        EXPECT_THROW(blob.read(out, c.count), Helper::Exception) << c.position << " " << c.count;
        EXPECT_EQ(blob.getPosition(), c.position);
    }

    blob.setPosition(4);
    blob.read(out, 2);
    EXPECT_EQ(std::string(out, 2), "ef");
    // A zero-byte read at position 6, equal to the size, is allowed, unlike the same read at 7.
    blob.read(out, 0);
    EXPECT_EQ(blob.getPosition(), 6);

    Blob empty;
    EXPECT_THROW(empty.read(out, 1), Helper::Exception);
}

TEST(Blob, ResizeKeepsOrDropsContents)
{
    Blob blob("abcdef", 6);
    blob.setPosition(3);
    Blob other(blob);

    // Resizing unshares, so other is left alone with count 1; the cursor stays at 3.
    blob.resize(4, true);
    EXPECT_EQ(bytes(blob), "abcd");
    EXPECT_EQ(blob.getPosition(), 3);
    EXPECT_EQ(bytes(other), "abcdef");
    EXPECT_EQ(other.getRefCount(), 1);

    blob.resize(8, true);
    EXPECT_EQ(blob.getSize(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.getBytes()), 4), "abcd");

    Blob shared(other);
    other.resize(2, false);
    EXPECT_EQ(other.getSize(), 2);
    EXPECT_EQ(bytes(shared), "abcdef");
    EXPECT_EQ(shared.getRefCount(), 1);

    Blob none;
    none.resize(5, true);
    EXPECT_EQ(none.getSize(), 5);
}

TEST(Blob, AssignReplacesContentsAndKeepsPosition)
{
    Blob blob("abcdef", 6);
    Blob other(blob);
    blob.setPosition(5);
    // The cursor stays at 5 even though the new size is 2.
    blob.assign("xy", 2);
    EXPECT_EQ(bytes(blob), "xy");
    EXPECT_EQ(blob.getPosition(), 5);
    EXPECT_EQ(bytes(other), "abcdef");

    // From its own bytes, held alone.
    other.assign(other.getBytes() + 2, 3);
    EXPECT_EQ(bytes(other), "cde");
}
