#include "tools/forge/video.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/forge/bits.h"

namespace forge {

namespace {

constexpr u32 kAlphaFlag = 0x00100000;
constexpr u16 kSoundStereo = 0x2000;
constexpr u16 kSoundDct = 0x1000;
constexpr u16 kSound16Bit = 0x4000;

constexpr u8 kSkip = 0, kFill = 6;            // block kinds of versions f to k
constexpr u8 kOldSkip = 0, kOldFill = 5;      // block kinds of version b

int floor_log2(u32 v) {
    int n = -1;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Pictures: cells to block values

// One plane of a frame in 8x8 blocks: a value per block, and whether the block
// is coded (fill) or taken over from the frame before (skip).
struct Plane {
    u32 width = 0, height = 0;  // in pixels of this plane
    u32 bw = 0, bh = 0;         // in blocks
    std::vector<u8> value;
    std::vector<u8> coded;
};

struct YuvCell {
    u8 y, u, v, a;
};

Plane make_plane(u32 width, u32 height, bool chroma) {
    Plane p;
    p.width = chroma ? width >> 1 : width;
    p.height = chroma ? height >> 1 : height;
    p.bw = chroma ? (width + 15) >> 4 : (width + 7) >> 3;
    p.bh = chroma ? (height + 15) >> 4 : (height + 7) >> 3;
    p.value.assign(p.bw * p.bh, 0);
    p.coded.assign(p.bw * p.bh, 1);
    return p;
}

// The four planes (Y, U, V, A) of a picture. A luma or alpha block is an
// 8x8 quarter of a cell; a chroma block covers a whole cell.
std::vector<Plane> picture_planes(const VideoPlan& plan, const CellPicture& picture) {
    bool full = plan.version >= 'k';
    std::vector<Plane> planes = {make_plane(plan.width, plan.height, false),
                                 make_plane(plan.width, plan.height, true),
                                 make_plane(plan.width, plan.height, true),
                                 make_plane(plan.width, plan.height, false)};
    auto cell = [&](u32 column, u32 row) {
        const Rgba& c = picture.at(std::min(column, picture.columns - 1), std::min(row, picture.rows - 1));
        YuvCell out;
        rgb_to_yuv(c, full, &out.y, &out.u, &out.v);
        out.a = c.a;
        return out;
    };
    for (int p = 0; p < 4; ++p) {
        Plane& plane = planes[p];
        bool chroma = p == 1 || p == 2;
        for (u32 by = 0; by < plane.bh; ++by) {
            for (u32 bx = 0; bx < plane.bw; ++bx) {
                YuvCell c = chroma ? cell(bx, by) : cell(bx / 2, by / 2);
                u8 v = p == 0 ? c.y : p == 1 ? c.u : p == 2 ? c.v : c.a;
                plane.value[by * plane.bw + bx] = v;
            }
        }
    }
    return planes;
}

// Values the decoders of versions before i cannot store as such: they read a
// sign and magnitude around 128, so 0 cannot be coded. Such values become 1.
u8 codable(u8 v, char version) { return version < 'i' && v == 0 ? 1 : v; }

// ---------------------------------------------------------------------------
// Bundles: the decoder reads the values of each kind in runs. At the start of
// each block row it reads a new count for a kind only when every value read
// before has been used; a count of 0 ends that kind for the rest of the plane.

struct Chunk {
    bool read = false;  // a count is written at this row
    u32 count = 0;      // values in the run (0: the kind ends)
    u32 first = 0;      // index of the first value in the kind's value list
    bool dummy = false;  // one value past the plane's needs (never used)
};

// `needs[r]`: values used in row r; `max_count`: the largest count the field
// holds; `avoid`: a count the field cannot carry (-1: none; only for kinds
// that every row uses, such as the block kinds).
std::vector<Chunk> plan_chunks(const std::vector<u32>& needs, u32 max_count, i64 avoid) {
    std::vector<Chunk> plan(needs.size());
    bool ended = false;
    u64 available = 0;
    u32 next_value = 0;
    for (size_t r = 0; r < needs.size(); ++r) {
        if (!ended && available == 0) {
            u64 count = 0;
            size_t end = r;
            while (end < needs.size() && count + needs[end] <= max_count) count += needs[end++];
            bool dummy = false;
            if (avoid >= 0 && count == static_cast<u64>(avoid)) {
                if (end < needs.size()) {
                    // take rows up to and including the next one that needs values
                    u64 more = count;
                    size_t e = end;
                    while (e < needs.size() && more == count) more += needs[e++];
                    if (more <= max_count && more != static_cast<u64>(avoid)) count = more;
                }
                if (count == static_cast<u64>(avoid)) {
                    // drop the last row that needs values, if row r stays covered
                    size_t e = end;
                    while (e > r + 1 && needs[e - 1] == 0) --e;
                    if (e > r + 1 && count > needs[e - 1]) count -= needs[e - 1];
                }
                if (count == static_cast<u64>(avoid)) {
                    count += 1;  // the last run of the plane: one spare value
                    dummy = true;
                }
            }
            plan[r] = {true, static_cast<u32>(count), next_value, dummy};
            next_value += static_cast<u32>(count) - (dummy ? 1 : 0);
            if (count == 0) ended = true;
            available = count;
        }
        available -= std::min<u64>(available, needs[r]);
    }
    return plan;
}

struct Lengths {
    int types, sub_types, colours, pattern, motion, dc, runs;
};

Lengths bundle_lengths(u32 plane_width, u32 bw) {
    u32 w = (std::max<u32>(plane_width, 8) + 7) & ~7u;
    Lengths l;
    l.types = floor_log2((w >> 3) + 511) + 1;
    l.sub_types = floor_log2((w >> 4) + 511) + 1;
    l.colours = floor_log2(bw * 64 + 511) + 1;
    l.pattern = floor_log2((bw << 3) + 511) + 1;
    l.motion = floor_log2((w >> 3) + 511) + 1;
    l.dc = l.motion;
    l.runs = floor_log2(bw * 48 + 511) + 1;
    return l;
}

// The colour byte as the decoders before version i read it: bit 7 a sign,
// bits 0-6 a distance from 128.
u8 colour_code(u8 v, char version) {
    if (version >= 'i') return v;
    if (v >= 0x80) return static_cast<u8>(v - 0x80);
    return static_cast<u8>(0x80 | (0x80 - v));
}

// A run of 4-bit symbols (or pairs of them: a byte, high half first), either
// one value repeated or each value on its own.
void put_run(BitWriter& w, const std::vector<u8>& values, const Chunk& c, bool pairs) {
    std::vector<u8> run(values.begin() + c.first, values.begin() + c.first + (c.count - (c.dummy ? 1 : 0)));
    if (c.dummy) run.push_back(run.empty() ? 0 : run.back());
    bool same = std::all_of(run.begin(), run.end(), [&](u8 v) { return v == run[0]; });
    if (same) {
        w.put(1, 1);
        if (pairs) {
            w.put(run[0] >> 4, 4);
            w.put(run[0] & 15, 4);
        } else {
            w.put(run[0], 4);
        }
        return;
    }
    w.put(0, 1);
    for (u8 v : run) {
        if (pairs) {
            w.put(v >> 4, 4);
            w.put(v & 15, 4);
        } else {
            w.put(v, 4);
        }
    }
}

// A plane in the coding of versions f to k.
void put_plane(BitWriter& w, const Plane& p, char version) {
    if (version == 'k') w.put(0, 1);  // not one value for the whole plane
    // Code tables: table 0 everywhere (each symbol four plain bits, in order).
    w.put(0, 4);                                 // block kinds
    w.put(0, 4);                                 // kinds of 16x16 blocks
    for (int i = 0; i < 16; ++i) w.put(0, 4);    // high halves of colours
    w.put(0, 4);                                 // colours
    w.put(0, 4);                                 // patterns
    w.put(0, 4);                                 // motion x
    w.put(0, 4);                                 // motion y
    w.put(0, 4);                                 // runs
    Lengths len = bundle_lengths(p.width, p.bw);

    std::vector<u8> kinds, colours;
    std::vector<u32> kind_needs(p.bh, p.bw), colour_needs(p.bh, 0);
    for (u32 by = 0; by < p.bh; ++by) {
        for (u32 bx = 0; bx < p.bw; ++bx) {
            size_t i = by * p.bw + bx;
            kinds.push_back(p.coded[i] ? kFill : kSkip);
            if (p.coded[i]) {
                colours.push_back(colour_code(codable(p.value[i], version), version));
                ++colour_needs[by];
            }
        }
    }
    bool xor_count = version == 'k';
    auto kind_plan = plan_chunks(kind_needs, (1u << len.types) - 1, xor_count ? 0xBB : -1);
    auto colour_plan = plan_chunks(colour_needs, (1u << len.colours) - 1, -1);
    for (u32 by = 0; by < p.bh; ++by) {
        if (kind_plan[by].read) {
            u32 count = kind_plan[by].count;
            w.put(xor_count && count ? count ^ 0xBB : count, len.types);
            if (count) put_run(w, kinds, kind_plan[by], false);
        }
        if (by == 0) w.put(0, len.sub_types);
        if (colour_plan[by].read) {
            w.put(colour_plan[by].count, len.colours);
            if (colour_plan[by].count) put_run(w, colours, colour_plan[by], true);
        }
        if (by == 0) {
            w.put(0, len.pattern);
            w.put(0, len.motion);
            w.put(0, len.motion);
            w.put(0, len.dc);
            w.put(0, len.dc);
            w.put(0, len.runs);
        }
    }
    w.align32();
}

// A plane in the coding of version b: every row reads ten kinds of values
// with fixed widths.
void put_old_plane(BitWriter& w, const Plane& p) {
    static const int kBits[10] = {4, 8, 8, 5, 5, 11, 11, 4, 4, 7};
    std::vector<u8> kinds, colours;
    std::vector<u32> kind_needs(p.bh, p.bw), colour_needs(p.bh, 0);
    for (u32 by = 0; by < p.bh; ++by) {
        for (u32 bx = 0; bx < p.bw; ++bx) {
            size_t i = by * p.bw + bx;
            kinds.push_back(p.coded[i] ? kOldFill : kOldSkip);
            if (p.coded[i]) {
                colours.push_back(p.value[i]);
                ++colour_needs[by];
            }
        }
    }
    auto kind_plan = plan_chunks(kind_needs, 8191, -1);
    auto colour_plan = plan_chunks(colour_needs, 8191, -1);
    for (u32 by = 0; by < p.bh; ++by) {
        for (int kind = 0; kind < 10; ++kind) {
            if (kind == 0 || kind == 1) {
                const Chunk& c = (kind == 0 ? kind_plan : colour_plan)[by];
                const std::vector<u8>& values = kind == 0 ? kinds : colours;
                if (!c.read) continue;
                w.put(c.count, 13);
                for (u32 i = 0; i < c.count; ++i) w.put(values[c.first + i], kBits[kind]);
            } else if (by == 0) {
                w.put(0, 13);
            }
        }
    }
    w.align32();
}

Bytes video_packet(const VideoPlan& plan, const std::vector<Plane>& planes) {
    BitWriter w;
    // Version b codes its colour planes the old way, but an alpha plane the
    // way of the later versions.
    auto put_plane_of = [&](int index) {
        if (plan.version == 'b' && index != 3)
            put_old_plane(w, planes[index]);
        else
            put_plane(w, planes[index], plan.version);
    };
    // From version i on, a 32-bit word stands before the alpha plane and
    // before the luma plane; the decoder skips it. The writer stores the byte
    // offset where the plane that follows ends.
    if (plan.alpha) {
        size_t mark = w.byte_count();
        if (plan.version >= 'i') w.put(0, 32);
        put_plane_of(3);
        if (plan.version >= 'i') w.patch_u32(mark, static_cast<u32>(w.byte_count()));
    }
    size_t mark = w.byte_count();
    if (plan.version >= 'i') w.put(0, 32);
    put_plane_of(0);
    if (plan.version >= 'i') w.patch_u32(mark, static_cast<u32>(w.byte_count()));
    // From version h on, the V plane comes before the U plane.
    if (plan.version >= 'h') {
        put_plane_of(2);
        put_plane_of(1);
    } else {
        put_plane_of(1);
        put_plane_of(2);
    }
    return w.bytes();
}

// ---------------------------------------------------------------------------
// Sound: transform blocks with silence or one cosine coefficient

const u32 kCriticalFreqs[25] = {100,  200,  300,  400,  510,  630,  770,  920,   1080,  1270,  1480,  1720, 2000,
                                2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500, 24500};
const u8 kRunChunks[16] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 64};

struct SoundLayout {
    u32 frame_len;       // transform length
    u32 coded_channels;  // transforms per block (interleaved channels count as one)
    u32 bands;
    u32 samples_per_block;  // per channel
    u32 tone_step;          // coefficient steps at which a tone joins seamlessly
    double bin_hz;          // frequency of one coefficient step
};

SoundLayout sound_layout(char version, const SoundTrackPlan& t) {
    SoundLayout s;
    u32 channels = t.stereo ? 2 : 1;
    int bits = t.rate < 22050 ? 9 : t.rate < 44100 ? 10 : 11;
    u32 rate = t.rate;
    if (!t.dct) {
        rate *= channels;  // the channels are coded interleaved, as one
        s.coded_channels = 1;
        if (version != 'b' && channels == 2) bits += 1;
    } else {
        s.coded_channels = channels;
    }
    s.frame_len = 1u << bits;
    u32 overlap = s.frame_len / 16;
    u32 half = (rate + 1) / 2;
    for (s.bands = 1; s.bands < 25; ++s.bands)
        if (half <= kCriticalFreqs[s.bands - 1]) break;
    s.samples_per_block = (s.frame_len - overlap) * s.coded_channels / channels;
    // One coefficient step: a cosine over the whole transform (real FFT) or
    // half a cosine (DCT). The block's output overlaps the next by a
    // sixteenth, so the tone keeps its phase across blocks at these steps.
    if (t.dct) {
        s.bin_hz = static_cast<double>(t.rate) / (2.0 * s.frame_len);
        s.tone_step = 32;
    } else {
        s.bin_hz = static_cast<double>(rate) / s.frame_len;
        s.tone_step = 16;
    }
    return s;
}

u32 tone_index(const SoundLayout& s, const SoundTrackPlan& t) {
    if (!t.tone_hz) return 0;
    double steps = std::round(t.tone_hz / s.bin_hz / s.tone_step);
    u32 k = static_cast<u32>(std::max(1.0, steps)) * s.tone_step;
    u32 limit = t.dct ? s.frame_len - 1 : s.frame_len / 2 - 1;
    while (k > limit) k -= s.tone_step;
    return k;
}

constexpr u32 kToneQuant = 60;   // quantiser index of all bands
constexpr u32 kToneValue = 24;   // the coefficient, in quantiser steps

void put_sound_block(BitWriter& w, char version, const SoundTrackPlan& t, const SoundLayout& s, u32 tone) {
    if (t.dct) w.put(0, 2);
    // The coefficient of the tone: for the real FFT the real part of bin k.
    u32 tone_coef = tone == 0 ? 0 : t.dct ? tone : tone * 2;
    for (u32 ch = 0; ch < s.coded_channels; ++ch) {
        if (version == 'b') {
            w.put(0, 32);  // the first two coefficients as 32-bit floats
            w.put(0, 32);
        } else {
            w.put(0, 29);  // ... as 29-bit floats
            w.put(0, 29);
        }
        for (u32 b = 0; b < s.bands; ++b) w.put(kToneQuant, 8);
        u32 i = 2;
        while (i < s.frame_len) {
            if (version == 'b') {
                u32 j = std::min(i + 16, s.frame_len);
                if (tone_coef >= i && tone_coef < j) {
                    w.put(5, 4);
                    for (u32 k = i; k < j; ++k) {
                        w.put(k == tone_coef ? kToneValue : 0, 5);
                        if (k == tone_coef) w.put(0, 1);
                    }
                } else {
                    w.put(0, 4);
                }
                i = j;
                continue;
            }
            if (tone_coef >= i && tone_coef < i + 8) {
                w.put(0, 1);  // eight coefficients
                w.put(5, 4);  // of five bits
                u32 j = std::min(i + 8, s.frame_len);
                for (u32 k = i; k < j; ++k) {
                    w.put(k == tone_coef ? kToneValue : 0, 5);
                    if (k == tone_coef) w.put(0, 1);  // positive
                }
                i = j;
                continue;
            }
            // A run of zero coefficients up to the tone's group or the end.
            u32 groups = tone_coef > i ? (tone_coef - i) / 8 : (s.frame_len - i + 7) / 8;
            if (groups >= 2) {
                int pick = 0;
                for (int r = 15; r >= 0; --r) {
                    if (kRunChunks[r] <= groups) {
                        pick = r;
                        break;
                    }
                }
                w.put(1, 1);
                w.put(pick, 4);
                w.put(0, 4);
                i += kRunChunks[pick] * 8;
            } else {
                w.put(0, 1);
                w.put(0, 4);
                i += 8;
            }
        }
    }
    w.align32();
}

Bytes sound_packet(char version, const SoundTrackPlan& t, const SoundLayout& s, u32 blocks, u32 tone) {
    BitWriter w;
    u32 channels = t.stereo ? 2 : 1;
    w.put(blocks * s.samples_per_block * channels * 2, 32);  // decoded size in bytes (16-bit)
    for (u32 b = 0; b < blocks; ++b) put_sound_block(w, version, t, s, tone);
    return w.bytes();
}

// ---------------------------------------------------------------------------
// Digits for the numbered video: 3x5 glyphs

const char* const kGlyphs[10] = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    "###"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    ".#."
    ".#."
    ".#.",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
};

}  // namespace

CellPicture::CellPicture(u32 width, u32 height, Rgba fill)
    : columns((width + 15) / 16), rows((height + 15) / 16), cells(columns * rows, fill) {}

void rgb_to_yuv(const Rgba& c, bool full_range, u8* y, u8* u, u8* v) {
    double r = c.r, g = c.g, b = c.b;
    double fy, fu, fv;
    if (full_range) {
        fy = 0.299 * r + 0.587 * g + 0.114 * b;
        fu = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
        fv = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    } else {
        fy = 16 + (0.299 * r + 0.587 * g + 0.114 * b) * 219.0 / 255.0;
        fu = 128 + (-0.168736 * r - 0.331264 * g + 0.5 * b) * 224.0 / 255.0;
        fv = 128 + (0.5 * r - 0.418688 * g - 0.081312 * b) * 224.0 / 255.0;
    }
    auto clamp = [](double x) { return static_cast<u8>(std::clamp(std::lround(x), 0L, 255L)); };
    *y = clamp(fy);
    *u = clamp(fu);
    *v = clamp(fv);
}

double video_tone_hz(const VideoPlan& plan, const SoundTrackPlan& track) {
    SoundLayout s = sound_layout(plan.version, track);
    return tone_index(s, track) * s.bin_hz;
}

Bytes build_video(const VideoPlan& plan, const std::vector<CellPicture>& frames, VideoPackets* packets) {
    const u32 count = static_cast<u32>(frames.size());
    const u32 tracks = static_cast<u32>(plan.tracks.size());
    VideoPackets local;
    VideoPackets& out = packets ? *packets : local;
    out = {};

    // Video packets: fill every block of a key frame; elsewhere only the
    // blocks that differ from the frame before.
    std::vector<Plane> previous;
    for (u32 f = 0; f < count; ++f) {
        bool key = f == 0 || (plan.key_interval && f % plan.key_interval == 0);
        std::vector<Plane> planes = picture_planes(plan, frames[f]);
        if (!key) {
            for (int p = 0; p < 4; ++p)
                for (size_t i = 0; i < planes[p].value.size(); ++i)
                    planes[p].coded[i] = planes[p].value[i] != previous[p].value[i];
        }
        out.video.push_back(video_packet(plan, planes));
        out.key.push_back(key);
        previous = std::move(planes);
    }

    // Sound packets: frame 1 carries the sound of the lead frames too; each
    // later frame as many blocks as keep the sound ahead of its frame's end.
    out.sound.assign(count, std::vector<Bytes>(tracks));
    std::vector<u32> largest_sound(tracks, 0);
    for (u32 t = 0; t < tracks; ++t) {
        const SoundTrackPlan& track = plan.tracks[t];
        SoundLayout s = sound_layout(plan.version, track);
        u32 tone = tone_index(s, track);
        out.tone_bin.push_back(tone);
        auto samples_until = [&](u64 frame_end) {
            return (frame_end * track.rate * plan.rate_den + plan.rate_num - 1) / plan.rate_num;
        };
        u64 total_blocks = (samples_until(count) + s.samples_per_block - 1) / s.samples_per_block;
        u64 written = 0;
        for (u32 f = 0; f < count; ++f) {
            u64 upto = std::min<u64>(count, f + 1 + plan.sound_lead_frames);
            u64 blocks = std::min(total_blocks, (samples_until(upto) + s.samples_per_block - 1) / s.samples_per_block);
            if (blocks > written) {
                Bytes packet = sound_packet(plan.version, track, s, static_cast<u32>(blocks - written), tone);
                u32 decoded = le::Reader(packet).u32_at(0);
                largest_sound[t] = std::max(largest_sound[t], decoded);
                out.sound[f][t] = std::move(packet);
                written = blocks;
            }
        }
    }

    // The file: header, sound track table, frame index, frames.
    u32 header = 44 + (plan.version == 'k' ? 4 : 0) + tracks * 12;
    u32 index = (count + 1) * 4;
    std::vector<u32> offsets;
    u32 pos = header + index;
    u32 largest = 0;
    for (u32 f = 0; f < count; ++f) {
        offsets.push_back(pos);
        u32 size = static_cast<u32>(out.video[f].size());
        for (u32 t = 0; t < tracks; ++t) size += 4 + static_cast<u32>(out.sound[f][t].size());
        largest = std::max(largest, size);
        pos += size;
    }
    const u32 file_size = pos;

    Bytes b;
    put_u8(b, 'B');
    put_u8(b, 'I');
    put_u8(b, 'K');
    put_u8(b, static_cast<u8>(plan.version));
    put_u32(b, file_size - 8);
    put_u32(b, count);
    put_u32(b, largest);
    put_u32(b, count);
    put_u32(b, plan.width);
    put_u32(b, plan.height);
    put_u32(b, plan.rate_num);
    put_u32(b, plan.rate_den);
    put_u32(b, plan.alpha ? kAlphaFlag : 0);
    put_u32(b, tracks);
    if (plan.version == 'k') put_u32(b, 0);
    for (u32 t = 0; t < tracks; ++t) put_u32(b, largest_sound[t]);
    for (u32 t = 0; t < tracks; ++t) {
        const SoundTrackPlan& track = plan.tracks[t];
        put_u16(b, track.rate);
        put_u16(b, kSound16Bit | (track.stereo ? kSoundStereo : 0) | (track.dct ? kSoundDct : 0));
    }
    for (u32 t = 0; t < tracks; ++t) put_u32(b, plan.tracks[t].id);
    for (u32 f = 0; f < count; ++f) put_u32(b, offsets[f] | (out.key[f] ? 1 : 0));
    put_u32(b, file_size);
    for (u32 f = 0; f < count; ++f) {
        for (u32 t = 0; t < tracks; ++t) {
            put_u32(b, static_cast<u32>(out.sound[f][t].size()));
            put_bytes(b, out.sound[f][t]);
        }
        put_bytes(b, out.video[f]);
    }
    return b;
}

// ---------------------------------------------------------------------------
// The numbered video

Rgba numbered_background() { return {24, 40, 96, 255}; }
Rgba numbered_digit_colour() { return {240, 240, 240, 255}; }
static Rgba bar_colour() { return {232, 152, 40, 255}; }

bool numbered_digit_cell(u32 width, u32 height, u32 frame, u32 column, u32 row) {
    std::string text = std::to_string(frame);
    u32 columns = (width + 15) / 16, rows = (height + 15) / 16;
    u32 glyphs = static_cast<u32>(text.size());
    u32 text_cols = glyphs * 4 - 1;  // 3 columns a glyph and one between
    u32 scale = text_cols * 2 <= columns && 5 * 2 + 2 <= rows ? 2 : 1;
    u32 left = columns > text_cols * scale ? (columns - text_cols * scale) / 2 : 0;
    u32 top = rows > 5 * scale + 1 ? (rows - 1 - 5 * scale) / 2 : 0;
    if (column < left || row < top) return false;
    u32 gx = (column - left) / scale, gy = (row - top) / scale;
    if (gy >= 5 || gx >= text_cols || gx % 4 == 3) return false;
    u32 digit = text[gx / 4] - '0';
    return kGlyphs[digit][gy * 3 + gx % 4] == '#';
}

CellPicture numbered_frame(u32 width, u32 height, u32 frame, u32 frame_count) {
    CellPicture p(width, height, numbered_background());
    for (u32 row = 0; row < p.rows; ++row)
        for (u32 column = 0; column < p.columns; ++column)
            if (numbered_digit_cell(width, height, frame, column, row)) p.at(column, row) = numbered_digit_colour();
    // The bar along the bottom row grows with the frame number.
    if (p.rows > 1 && frame_count) {
        u32 filled = static_cast<u32>(static_cast<u64>(frame) * p.columns / frame_count);
        for (u32 column = 0; column < filled && column < p.columns; ++column) p.at(column, p.rows - 1) = bar_colour();
    }
    return p;
}

VideoPlan numbered_video_plan() {
    VideoPlan plan;
    plan.version = 'i';
    plan.width = 1024;
    plan.height = 768;
    plan.rate_num = 15;
    plan.rate_den = 1;
    plan.key_interval = 30;
    SoundTrackPlan tone;
    tone.rate = 22050;
    tone.tone_hz = 345;
    plan.tracks.push_back(tone);
    return plan;
}

Bytes build_numbered_video(const VideoPlan& plan, u32 frame_count, VideoPackets* packets) {
    std::vector<CellPicture> frames;
    frames.reserve(frame_count);
    for (u32 f = 1; f <= frame_count; ++f) frames.push_back(numbered_frame(plan.width, plan.height, f, frame_count));
    return build_video(plan, frames, packets);
}

bool write_numbered_video(const std::string& path, u32 frame_count, std::string* error) {
    if (!write_file(path, build_numbered_video(numbered_video_plan(), frame_count))) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace forge
