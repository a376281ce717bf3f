// Little-endian values in byte spans: the one place where the data files'
// byte order is read and written. Every read and write is bounded: one that
// would reach past the end of its span is not performed, the reader or
// writer reports it (ok() turns false and stays false) and a read gives 0.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "platform/types.h"

namespace le {

// Reads at positions of a span (the *_at forms, which leave the cursor) or
// one value after another from a cursor (the read_* forms).
class Reader {
   public:
    Reader() = default;
    explicit Reader(std::span<const u8> bytes, size_t at = 0) : bytes_(bytes), at_(at) {
        if (at > bytes.size()) fail();
    }
    Reader(const u8* data, size_t size, size_t at = 0) : Reader(std::span<const u8>(data, size), at) {}

    u8 u8_at(size_t at) { return static_cast<u8>(value_at(at, 1)); }
    u16 u16_at(size_t at) { return static_cast<u16>(value_at(at, 2)); }
    u32 u32_at(size_t at) { return static_cast<u32>(value_at(at, 4)); }
    i16 i16_at(size_t at) { return static_cast<i16>(u16_at(at)); }
    i32 i32_at(size_t at) { return static_cast<i32>(u32_at(at)); }
    f32 f32_at(size_t at) { return std::bit_cast<f32>(u32_at(at)); }
    // `count` 16-bit values one after another from position `at` into out,
    // checked once for the whole run (pixel rows); false when they reach past
    // the end, and then nothing is read.
    bool u16s_at(size_t at, u16* out, size_t count) {
        if (count > bytes_.size() / 2 || !fits(at, 2 * count)) return fail();
        if constexpr (std::endian::native == std::endian::little) {
            if (count) std::memcpy(out, bytes_.data() + at, 2 * count);
        } else {
            for (size_t i = 0; i < count; ++i) out[i] = static_cast<u16>(value_at(at + 2 * i, 2));
        }
        return true;
    }

    u8 read_u8() { return static_cast<u8>(next(1)); }
    u16 read_u16() { return static_cast<u16>(next(2)); }
    u32 read_u32() { return static_cast<u32>(next(4)); }
    i16 read_i16() { return static_cast<i16>(read_u16()); }
    i32 read_i32() { return static_cast<i32>(read_u32()); }
    f32 read_f32() { return std::bit_cast<f32>(read_u32()); }

    // The next n bytes as a span, and the cursor past them; an empty span
    // when fewer are left.
    std::span<const u8> read_bytes(size_t n) {
        if (!fits(at_, n)) {
            fail();
            return {};
        }
        std::span<const u8> part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }
    // Moves the cursor n bytes on; false (reported) when fewer are left.
    bool skip(size_t n) { return read_bytes(n).size() == n; }
    // Puts the cursor at a position within the span (its end included).
    bool seek(size_t at) {
        if (at > bytes_.size()) return fail();
        at_ = at;
        return true;
    }

    // False once a read reached past the end of the span.
    bool ok() const { return ok_; }
    size_t position() const { return at_; }
    size_t size() const { return bytes_.size(); }
    size_t left() const { return at_ <= bytes_.size() ? bytes_.size() - at_ : 0; }
    // Whether n bytes from position `at` lie inside the span.
    bool fits(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }

   private:
    bool fail() {
        ok_ = false;
        return false;
    }
    u32 value_at(size_t at, size_t n) {
        if (!fits(at, n)) {
            fail();
            return 0;
        }
        u32 v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<u32>(bytes_[at + i]) << (8 * i);
        return v;
    }
    u32 next(size_t n) {
        if (!fits(at_, n)) {
            fail();
            return 0;
        }
        u32 v = value_at(at_, n);
        at_ += n;
        return v;
    }

    std::span<const u8> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Writes at positions of a span (the store_* forms, which leave the cursor)
// or one value after another from a cursor (the write_* forms).
class Writer {
   public:
    explicit Writer(std::span<u8> bytes, size_t at = 0) : bytes_(bytes), at_(at) {
        if (at > bytes.size()) fail();
    }
    Writer(u8* data, size_t size, size_t at = 0) : Writer(std::span<u8>(data, size), at) {}

    bool store_u8(size_t at, u32 v) { return store(at, 1, v); }
    bool store_u16(size_t at, u32 v) { return store(at, 2, v); }
    bool store_u32(size_t at, u32 v) { return store(at, 4, v); }

    void write_u8(u32 v) { next(1, v); }
    void write_u16(u32 v) { next(2, v); }
    void write_u32(u32 v) { next(4, v); }
    void write_i32(i32 v) { next(4, static_cast<u32>(v)); }
    void write_f32(f32 v) { next(4, std::bit_cast<u32>(v)); }

    // False once a write would have reached past the end of the span.
    bool ok() const { return ok_; }
    size_t position() const { return at_; }

   private:
    bool fail() {
        ok_ = false;
        return false;
    }
    bool store(size_t at, size_t n, u32 v) {
        if (at > bytes_.size() || n > bytes_.size() - at) return fail();
        for (size_t i = 0; i < n; ++i) bytes_[at + i] = static_cast<u8>(v >> (8 * i));
        return true;
    }
    void next(size_t n, u32 v) {
        if (store(at_, n, v)) at_ += n;
    }

    std::span<u8> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Appends to a growing buffer (the low bytes of v).
inline void put_u8(std::vector<u8>& b, u32 v) { b.push_back(static_cast<u8>(v)); }
inline void put_u16(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}
inline void put_u32(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}

// 16-bit words read from a file straight into memory (pictures) hold their
// bytes in the file's order; on a big-endian machine they are put in order here.
inline void words_to_host_order(u16* words, size_t count) {
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < count; ++i) words[i] = static_cast<u16>((words[i] >> 8) | (words[i] << 8));
    } else {
        (void)words;
        (void)count;
    }
}

}  // namespace le
