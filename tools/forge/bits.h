// A bit writer for little-endian bit streams: the first bit written is the
// lowest bit of the first byte, and a value of n bits is stored lowest bit
// first, so that a reader taking n bits gets the value back.
#pragma once

#include "tools/forge/bytes.h"

namespace forge {

class BitWriter {
   public:
    void put(u32 value, int bits) {
        for (int i = 0; i < bits; ++i) put_bit((value >> i) & 1);
    }
    void put_bit(u32 bit) {
        if (bit_count_ % 8 == 0) bytes_.push_back(0);
        if (bit) bytes_.back() = static_cast<u8>(bytes_.back() | (1u << (bit_count_ % 8)));
        ++bit_count_;
    }
    // Pads with zero bits up to the next multiple of 32 bits.
    void align32() {
        while (bit_count_ % 32 != 0) put_bit(0);
    }
    size_t bit_count() const { return bit_count_; }
    size_t byte_count() const { return bytes_.size(); }
    // Overwrites a 32-bit little-endian value at a byte position already written.
    void patch_u32(size_t byte_pos, u32 value) {
        le::Writer(bytes_).store_u32(byte_pos, value);
    }
    const Bytes& bytes() const { return bytes_; }

   private:
    Bytes bytes_;
    size_t bit_count_ = 0;
};

}  // namespace forge
