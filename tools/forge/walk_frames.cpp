/*
 * Packs walking frames into two zero-filled buffers, one of bank data and one of fixed 32-byte
 * records. Each frame's colour runs, then alpha runs, then shadow runs are appended at its bank's
 * current end. Its record at [bank][code] then gets that start offset and the run counts.
 */
#include "tools/forge/walk_frames.h"

namespace forge {

WalkingFrames write_walking_frames(const std::vector<WalkFrame>& frames, u32 variants) {
    WalkingFrames out;
    out.records.assign(variants * 8 * kWalkFramesPerFacing * kWalkFrameRecordSize, 0);
    out.banks.assign(static_cast<size_t>(variants) * 8 * kWalkBankSize, 0);
    std::vector<u32> bank_end(variants * 8, 0);
    for (const WalkFrame& frame : frames) {
        // Variant 1 with facing 2 gives bank 10.
        u32 bank = frame.variant * 8u + frame.facing;
        Bytes data;
        for (const FrameRun& run : frame.colour) {
            put_u16(data, run.x);
            put_u16(data, run.y);
            put_u16(data, run.count);
            for (u32 i = 0; i < run.count; ++i) put_u16(data, i);  // palette indices
        }
        auto put_mask_runs = [&data](const std::vector<FrameRun>& runs, u8 value) {
            for (const FrameRun& run : runs) {
                put_u16(data, run.x);
                put_u16(data, run.y);
                put_u8(data, run.kind);
                put_u16(data, run.count);
                // Kind 0 runs write only their header bytes.
                if (run.kind)
                    for (u32 i = 0; i < run.count; ++i) put_u8(data, value);
            }
        };
        put_mask_runs(frame.alpha, 255);
        put_mask_runs(frame.shadow, 124);
        u32 offset = bank_end[bank];
        size_t base = static_cast<size_t>(bank) * kWalkBankSize + offset;
        for (size_t i = 0; i < data.size(); ++i) out.banks[base + i] = data[i];
        bank_end[bank] = offset + static_cast<u32>(data.size());
        // Bank 10 with code 3 gives record (10*19+3)*32 = 6176. A repeated code overwrites the
        // record, but both data blocks stay in the bank.
        u32 record = (bank * kWalkFramesPerFacing + frame.code) * kWalkFrameRecordSize;
        le::Writer w(out.records, record);
        w.write_u32(offset);
        w.write_u32(static_cast<u32>(frame.colour.size()));
        // The record stores the shadow count before the alpha count, unlike the data order.
        w.write_u32(static_cast<u32>(frame.shadow.size()));
        w.write_u32(static_cast<u32>(frame.alpha.size()));
    }
    return out;
}

}  // namespace forge
