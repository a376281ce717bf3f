/*
 * Forges room C03, the bar. It builds a 1224 x 600 plan with a labelled background, a zone map of
 * hotspot bands over four floor areas, a crossing graph and banks 4-30, along with the section 303
 * lines and tone-filled sound entries. kSets drives both the sprite sets stored in the plan and
 * the query functions (frames, fill point, fill), so a caller can predict any frame's colour at a
 * known room point. add_room_c03_phrases clears section 303 before adding, so it must run before
 * any other forge that adds lines to that section.
 */
#include "tools/forge/room_c03.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"
#include "tools/forge/sound.h"

namespace forge {

namespace {

constexpr int kWidth = 1224;
constexpr int kHeight = 600;
constexpr int kFloorTop = 495;
constexpr u8 kFloorZones = 20;  // 20-23: walk areas 1-4
// Four areas of 306 columns fill the width exactly: 4 x 306 = 1224.
constexpr int kAreaWidth = 306;

// Where each set's frames stand in the room, and their size.
struct SetPlace {
    u8 bank;
    u16 frames;
    u16 x, y, w, h;
};
// Each set's frames are all drawn at its fixed x, y; banks 10, 11 and 30 have no entry here and
// are handled in room_c03_plan.
constexpr SetPlace kSets[] = {
    {4, 72, 1000, 120, 30, 20},  {6, 72, 150, 120, 30, 20},    {8, 178, 300, 420, 40, 40},
    {12, 2, 700, 440, 30, 16},   {14, 3, 760, 440, 30, 16},    {16, 2, 820, 440, 30, 16},
    {18, 703, 780, 380, 40, 40}, {20, 36, 780, 480, 40, 60},   {22, 21, 780, 480, 40, 60},
    {24, 111, 510, 470, 40, 60}, {26, 239, 600, 460, 40, 60},  {28, 239, 700, 380, 40, 60},
};

// Linear search; nullptr for a bank with no entry, which the callers below read as not a sprite
// set.
const SetPlace* place_of(u8 bank) {
    for (const SetPlace& s : kSets)
        if (s.bank == bank) return &s;
    return nullptr;
}

// Shared by the drawn tiles and room_c03_fill so both give the same colour; bank 4, frame 3 gives
// rgb565(151, 88, 181).
u16 fill_of(u8 bank, u32 number) {
    return rgb565(40 + (number * 37) % 200, 60 + bank * 7, 220 - (number * 13) % 160);
}

// One opaque frame: a tile whose colour and number follow the frame.
SpriteFrame tile_frame(const SetPlace& s, u32 number) {
    const u16 fill = fill_of(s.bank, number);
    Picture tile(s.w, s.h, fill);
    tile.frame_rect(0, 0, s.w, s.h, rgb565(255, 255, 255));
    tile.text(2, 2, std::to_string(number), rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = s.x;
    frame.width = s.w;
    frame.top = s.y;
    // last_row is inclusive: a 20-row tile at y 120 ends on row 139.
    frame.last_row = static_cast<u16>(s.y + s.h - 1);
    // One run per row across the full width, so every pixel of the tile is written and the frame
    // is opaque.
    for (int r = 0; r < s.h; ++r) {
        SpriteRun run;
        run.x = s.x;
        run.y = static_cast<u16>(s.y + r);
        for (int c = 0; c < s.w; ++c) run.colours.push_back(tile.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes tile_set(const SetPlace& s) {
    std::vector<SpriteFrame> frames;
    for (u32 f = 0; f < s.frames; ++f) {
        if (s.bank == 8 && f == 0) {
            // The bird's frame 0 is empty: the bird gone.
            SpriteFrame empty;
            empty.x = s.x;
            empty.top = s.y;
            // This frame has no runs and top and last_row are both s.y; all later bank 8 frames
            // are numbered tiles.
            empty.last_row = s.y;
            frames.push_back(empty);
            continue;
        }
        frames.push_back(tile_frame(s, f));
    }
    return build_sprite_set(frames);
}

// A single-colour rectangle stored as a bare run list rather than a sprite set.
Bytes patch(int x, int y, int w, int h, u16 colour) {
    std::vector<SpriteRun> runs;
    for (int r = 0; r < h; ++r) {
        SpriteRun run;
        run.x = static_cast<u16>(x);
        run.y = static_cast<u16>(y + r);
        run.colours.assign(static_cast<size_t>(w), colour);
        runs.push_back(run);
    }
    return build_run_list(runs);
}

}  // namespace

u16 room_c03_frames(u8 bank) {
    const SetPlace* s = place_of(bank);
    return s ? s->frames : 0;
}

bool room_c03_fill_point(u8 bank, u16* x, u16* y) {
    const SetPlace* s = place_of(bank);
    if (!s) return false;
    *x = static_cast<u16>(s->x + s->w - 3);
    *y = static_cast<u16>(s->y + s->h - 3);
    return true;
}

u16 room_c03_fill(u8 bank, u16 frame) { return fill_of(bank, frame); }

RoomFilePlan room_c03_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    const int w = kWidth, h = kHeight;

    Picture p(w, h);
    p.gradient(0x4A3A2A, 0x2A2018);
    p.fill_rect(0, kFloorTop, w, h - kFloorTop, rgb565(110, 80, 50));
    p.text(300, 40, "ROOM C03 - THE BAR", rgb565(255, 255, 255), 3);
    for (int x = 100; x < w; x += 100) p.text(x + 4, kFloorTop + 4, std::to_string(x), rgb565(220, 220, 200));
    p.fill_rect(640, 450, 360, 40, rgb565(90, 50, 30));  // the counter
    // The hotspots' bands, each labelled with its number.
    for (int g = 1; g <= 11; ++g) {
        // Band g starts at row 30g - 10: g = 1 covers rows 20-49 and g = 11 covers rows 320-349,
        // the same rows the zone fill below uses.
        p.frame_rect(100, 30 * g - 10, 1024, 30, rgb565(120, 100, 80));
        p.text(104, 30 * g - 2, "HOTSPOT " + std::to_string(g), rgb565(230, 210, 170));
    }
    plan.background = p.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    // Both corners are inclusive.
    auto fill = [&](int x1, int y1, int x2, int y2, u8 zone) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
    };
    for (u8 g = 1; g <= 11; ++g) fill(100, 30 * g - 10, 1123, 30 * g + 19, g);
    // Floor area k covers columns 306k to 306k + 305, so k = 3 covers 918-1223.
    for (u8 k = 0; k < 4; ++k) fill(k * kAreaWidth, kFloorTop, k * kAreaWidth + kAreaWidth - 1, h - 1, kFloorZones + k);
    for (u8 g = 1; g <= 11; ++g) plan.hotspots[g] = g;
    for (u8 k = 0; k < 4; ++k) {
        plan.walk_areas[kFloorZones + k] = static_cast<u8>(k + 1);
        plan.light_zones[kFloorZones + k] = 1;
        plan.extras[kFloorZones + k] = 1;
    }

    plan.graph = ZoneGraph();
    for (u8 k = 1; k < 4; ++k) {
        const u16 x = static_cast<u16>(k * kAreaWidth);
        // The k to k+1 crossing sits on the first column of area k+1, and the way back sits on the
        // last column of area k, both on row 550 inside the floor. For k = 1 these are x 306 and
        // 305.
        plan.graph.add_crossing(k, static_cast<u8>(k + 1), x, 550);
        plan.graph.add_crossing(static_cast<u8>(k + 1), k, static_cast<u16>(x - 1), 550);
    }
    // A route lists each area walked into and ends at the target: 1 to 4 is {2, 3, 4} and 4 to 1
    // is {3, 2, 1}.
    for (u8 a = 1; a <= 4; ++a)
        for (u8 b = 1; b <= 4; ++b) {
            if (a == b) continue;
            if (a < b) {
                if (b - a == 1) plan.graph.set_route(a, b, {b});
                if (b - a == 2) plan.graph.set_route(a, b, {static_cast<u8>(a + 1), b});
                if (b - a == 3) plan.graph.set_route(a, b, {static_cast<u8>(a + 1), static_cast<u8>(a + 2), b});
            } else {
                if (a - b == 1) plan.graph.set_route(a, b, {b});
                if (a - b == 2) plan.graph.set_route(a, b, {static_cast<u8>(a - 1), b});
                if (a - b == 3) plan.graph.set_route(a, b, {static_cast<u8>(a - 1), static_cast<u8>(a - 2), b});
            }
        }

    // Banks are pushed in order, so plan.banks[0] is bank 4 and the 27th entry is bank 30; a kSets
    // entry is checked before the special cases.
    for (u8 bank = 4; bank <= 30; ++bank) {
        Bytes data;
        if (const SetPlace* s = place_of(bank)) {
            data = tile_set(*s);
        } else if (bank == 10) {
            data = patch(950, 400, 40, 30, rgb565(240, 240, 240));  // the napkin dispenser
        } else if (bank == 11) {
            data = patch(840, 440, 24, 10, rgb565(60, 60, 60));  // the ashtray without the tube
        } else if (bank != 30) {
            std::string text = "C03 DATA " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    return plan;
}

void add_room_c03_phrases(std::vector<PhraseLine>& lines) {
    // Phrase p, variant v becomes 30300000 + 1000p + 10v, so 50/85 gives 30350850; the same
    // formula as room_c03_line_id.
    auto id = [](u16 phrase, u8 variant) { return static_cast<i32>(30300000 + phrase * 1000 + variant * 10); };
    // Removes every existing section 303 line first, including any added by
    // add_room_c03_talk_phrases, so calling this twice leaves no duplicates.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const PhraseLine& l) { return l.id >= 30300000 && l.id < 30400000; }),
                lines.end());
    struct Range {
        u16 phrase;
        u8 first, last;
        const char* who;
    };
    const Range ranges[] = {
        {0, 0, 41, "In der Bar"},  {9, 0, 18, "Der Vogel"},    {50, 0, 85, "Am Tresen"},
        {81, 30, 30, "Das Bier"}, {91, 29, 30, "Die Wirtin"},
    };
    // Variant ranges are inclusive: 50/0-85 alone adds 86 lines.
    for (const Range& r : ranges)
        for (u32 v = r.first; v <= r.last; ++v)
            lines.push_back({id(r.phrase, static_cast<u8>(v)), std::string(r.who) + ", Satz " +
                                                                 std::to_string(r.phrase) + "/" + std::to_string(v) +
                                                                 ": kurz und b\xfcndig."});
}

void add_room_c03_sounds(std::vector<SoundEntry>& sounds) {
    const u32 rate = 22050;
    // Starts at the current size and stops at 240 entries, so existing entries keep their indices
    // and an archive already that long is unchanged.
    for (u32 k = static_cast<u32>(sounds.size()); k < 240; ++k) {
        // The pitch rises a semitone per index and repeats every 24: k = 12 gives 440 Hz, and k =
        // 24 returns to 220 Hz.
        const f32 hz = 220.0f * std::pow(2.0f, static_cast<f32>(k % 24) / 12.0f);
        sounds.push_back({0, build_wav_ima_adpcm(make_tone(rate, 1, rate / 4, hz, 0.3f), 1, rate, 512)});
    }
}

}  // namespace forge
