/*
 * Tests le::Reader, le::Writer and the le::put_ appenders. Multi-byte values go low byte first,
 * and positional reads and stores leave the cursor alone. An access past the span's end returns
 * zero or false, touches nothing, keeps the cursor and sets a failure that ok() keeps reporting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/little_endian.h"

namespace {

TEST(LittleEndian, ReadsValuesLowByteFirst) {
    const std::vector<u8> bytes = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    le::Reader r(bytes);
    EXPECT_EQ(r.u8_at(0), 0x01);
    EXPECT_EQ(r.u16_at(0), 0x0201);
    EXPECT_EQ(r.u32_at(0), 0x04030201u);
    // Bytes 6..9 are 00 00 80 3F, so the u32 there is 0x3F800000, the IEEE-754 bit pattern that
    // f32_at(6) reads as 1.0f.
    EXPECT_EQ(r.u32_at(6), 0x3F800000u);
    EXPECT_EQ(r.i16_at(4), -2);
    // The same bytes FE FF 00 00 give a positive i32, 0xFFFE, while i16_at(4) sign-extends FE FF
    // to -2.
    EXPECT_EQ(r.i32_at(4), 0x0000FFFE);
    EXPECT_EQ(r.f32_at(6), 1.0f);
    EXPECT_EQ(r.position(), 0u) << "reads at a position leave the cursor";

    EXPECT_EQ(r.read_u16(), 0x0201);
    EXPECT_EQ(r.read_u8(), 0x03);
    EXPECT_EQ(r.read_u8(), 0x04);
    EXPECT_EQ(r.read_i16(), -2);
    // The reads so far took 2+1+1+2 bytes, so the float comes from offset 6 and ends exactly at
    // the span's end.
    EXPECT_EQ(r.read_f32(), 1.0f);
    EXPECT_EQ(r.left(), 0u);
    EXPECT_TRUE(r.ok());

    u16 words[3] = {};
    EXPECT_TRUE(r.u16s_at(0, words, 2));
    EXPECT_EQ(words[0], 0x0201);
    EXPECT_EQ(words[1], 0x0403);
    // Offset 10 equals the size, and a zero-length run there is still within bounds.
    EXPECT_TRUE(r.u16s_at(10, words, 0));

    // Starting at 2, skip(4) reaches 6 and read_bytes(4) takes 00 00 80 3F, leaving the cursor at
    // 10.
    le::Reader from(bytes, 2);
    EXPECT_TRUE(from.skip(4));
    EXPECT_EQ(from.read_bytes(4).front(), 0x00);
    EXPECT_EQ(from.position(), 10u);
    EXPECT_TRUE(from.ok());
}

// Each read reaches past the end of a span that is exactly as long as its
// heap block, so a read that was performed would also be caught by the
// address checker.
TEST(LittleEndian, ReadPastTheEndIsReportedAndNotPerformed) {
    struct Case {
        size_t size, at, width;
    };
    const size_t huge = std::numeric_limits<size_t>::max();
    // The last two offsets make at plus width wrap around size_t, so the refusal cannot rest on
    // that sum alone.
    const Case cases[] = {
        {0, 0, 1}, {1, 0, 2}, {3, 0, 4}, {4, 1, 4}, {4, 3, 2}, {4, 4, 1}, {4, 5, 1}, {4, huge, 1}, {4, huge - 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.at << " width " << c.width);
        std::vector<u8> bytes(c.size, 0xAB);
        le::Reader r(bytes);
        u32 v = c.width == 1 ? r.u8_at(c.at) : c.width == 2 ? r.u16_at(c.at) : r.u32_at(c.at);
        EXPECT_EQ(v, 0u);
        EXPECT_FALSE(r.ok());
        // The same reach as a run of 16-bit values (a byte short of the end
        // for odd widths): the run is refused whole and out is left alone.
        u16 out[2] = {0x5555, 0x5555};
        le::Reader run(bytes);
        EXPECT_FALSE(run.u16s_at(c.at, out, (c.width + 1) / 2));
        EXPECT_EQ(out[0], 0x5555);
        EXPECT_FALSE(run.ok());
    }
}

TEST(LittleEndian, CursorStaysAtAFailedReadAndTheFailureSticks) {
    const std::vector<u8> bytes = {0x11, 0x22, 0x33};
    le::Reader r(bytes);
    EXPECT_EQ(r.read_u16(), 0x2211);
    // Only 0x33 remains after position 2, so the four-byte read returns 0 and the cursor stays
    // put.
    EXPECT_EQ(r.read_u32(), 0u);
    EXPECT_EQ(r.position(), 2u);
    EXPECT_TRUE(r.read_bytes(2).empty());
    EXPECT_FALSE(r.skip(2));
    EXPECT_EQ(r.position(), 2u);
    EXPECT_EQ(r.read_u8(), 0x33) << "a value that fits is still read";
    EXPECT_FALSE(r.ok()) << "the earlier failure stays reported";

    le::Reader beyond(bytes, 4);
    EXPECT_FALSE(beyond.ok()) << "a start beyond the span";
    EXPECT_EQ(beyond.read_u8(), 0u);
    le::Reader end(bytes);
    EXPECT_TRUE(end.seek(3));
    EXPECT_FALSE(end.seek(4));
    EXPECT_FALSE(end.ok());
}

TEST(LittleEndian, WritesLowByteFirstWithinTheSpan) {
    std::vector<u8> bytes(8, 0);
    le::Writer w(bytes);
    w.write_u16(0xBEEF);
    w.write_u32(0x12345678);
    w.write_u8(0x1FF);
    EXPECT_TRUE(w.store_u8(7, 0x77));
    EXPECT_EQ(bytes, (std::vector<u8>{0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12, 0xFF, 0x77}));
    EXPECT_TRUE(w.ok());

    w.write_u32(1);  // two bytes left
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.position(), 7u);
    // Offset 6 plus four bytes passes the 8-byte span, and neither byte 6 nor byte 7 is written.
    EXPECT_FALSE(w.store_u32(6, 0xFFFFFFFF));
    EXPECT_FALSE(w.store_u16(std::numeric_limits<size_t>::max(), 1));
    EXPECT_EQ(bytes, (std::vector<u8>{0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12, 0xFF, 0x77})) << "nothing written";

    std::vector<u8> grown;
    le::put_u8(grown, 0x101);
    // Only the low 16 bits, 0x0203, are appended, as 03 02.
    le::put_u16(grown, 0x10203);
    le::put_u32(grown, 0xA0B0C0D0);
    EXPECT_EQ(grown, (std::vector<u8>{0x01, 0x03, 0x02, 0xD0, 0xC0, 0xB0, 0xA0}));

    std::vector<u8> snapshot(12);
    le::Writer out(snapshot);
    out.write_i32(-5);
    out.write_f32(-0.25f);
    out.write_u32(7);
    le::Reader in(snapshot);
    EXPECT_EQ(in.read_i32(), -5);
    EXPECT_EQ(in.read_f32(), -0.25f);
    EXPECT_EQ(in.read_u32(), 7u);
    EXPECT_TRUE(out.ok() && in.ok());
}

}  // namespace
