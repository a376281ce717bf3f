/*
 * Builds room C02, the highway: a background with 18 labelled horizontal bands above a floor, and
 * a zone map in which band zones 21-38 carry hotspots 1-18 and floor zones 1-3 follow columns. It
 * also sets up a three-area walk graph and banks 4 to kRoomC02LastBank. frames_of decides which
 * banks are sprite sets and how many frames each has, and place_of decides where each frame
 * stands; frames_of also backs room_c02_frames. The file also provides the phrase lines, the sound
 * entries and the file writer.
 */
#include "tools/forge/room_c02.h"

#include <cmath>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// Zone values: the floor's areas 1-3 as 1-3, the two closed patches 4 and 5,
// the bands 21-38 (hotspot h at 20 + h).
constexpr u8 kDoorwayZone = 4;
constexpr u8 kGateZone = 5;
constexpr u8 kBandZone = 20;

// Even banks 6-24 have 10 frames each. Odd banks in that range, and any bank not listed, return 0,
// which the plan then turns into a patch, an occluder list or a text block.
u16 frames_of(u8 bank) {
    if (bank == 4) return 186;
    if (bank >= 6 && bank <= 24 && bank % 2 == 0) return 10;
    switch (bank) {
        case 26: return 123;
        case 28: case 32: return 36;
        case 30: case 36: return 71;
        case 34: return 89;
        case 38: return 356;
        case 40: return 654;
        case 42: return 41;
        case 44: return 48;
        case 49: return 85;
        case 51: return 13;
        default: return 0;
    }
}

struct Place {
    u16 x, y;
};
// Where a set's frames stand in the room (the title's on the view).
Place place_of(u8 bank, u32 f) {
    // The ten title sets step 215 columns apart and cycle through three rows; for example bank 10
    // gives p 2 and the place (552, 62).
    if (bank >= 6 && bank <= 24) {
        u32 p = (bank - 6u) / 2u;
        return {static_cast<u16>(122 + p * 215), static_cast<u16>(30 + (p % 3) * 16)};
    }
    switch (bank) {
        case 4: return {1250, 370};
        case 26: return {300, 330};
        case 28: return {500, 330};
        case 30: return {700, 340};
        case 32: return {900, 330};
        case 34: return {1105, 360};
        case 36: return {1400, 340};
        // These sets move per frame: bank 38 goes right 5 columns a frame (frame 355 at 1875),
        // bank 40 goes left 3 a frame from 2100 (frame 653 at 141), bank 42 rises one row a frame,
        // and bank 51 steps 64 columns.
        case 38: return {static_cast<u16>(100 + f * 5), 470};
        case 40: return {static_cast<u16>(2100 - f * 3), 540};
        case 42: return {1037, static_cast<u16>(240 - f)};
        case 44: return {1700, 330};
        case 49: return {250, 440};
        case 51: return {static_cast<u16>(100 + f * 64), 280};
        default: return {100, 100};
    }
}

SpriteFrame tile(u16 x, u16 y, const std::string& label, u16 fill) {
    // Each tile is 36 x 12, labelled bank:frame, and stored as one run per row.
    const int w = 36, h = 12;
    Picture picture(w, h, fill);
    picture.frame_rect(0, 0, w, h, rgb565(255, 255, 255));
    picture.text(2, 3, label, rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = x;
    frame.width = w;
    frame.top = y;
    frame.last_row = static_cast<u16>(y + h - 1);
    for (int r = 0; r < h; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < w; ++c) run.colours.push_back(picture.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes sprite_set(u8 bank) {
    std::vector<SpriteFrame> frames;
    // Each bank gets its own colour; for example bank 10 gives rgb565(80, 150, 200).
    const u16 fill = rgb565(static_cast<u8>(40 + bank * 4), 150, static_cast<u8>(240 - bank * 4));
    for (u32 f = 0; f < frames_of(bank); ++f) {
        Place p = place_of(bank, f);
        frames.push_back(tile(p.x, p.y, std::to_string(bank) + ":" + std::to_string(f), fill));
    }
    return build_sprite_set(frames);
}

Bytes patch(u16 x, u16 y, u16 width, u16 rows, u16 colour) {
    std::vector<SpriteRun> runs;
    for (u16 r = 0; r < rows; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        run.colours.assign(width, colour);
        runs.push_back(run);
    }
    return build_run_list(runs);
}

Bytes occluders(u16 x, u16 y, u16 width, u16 rows) {
    std::vector<OccluderRun> runs;
    for (u16 r = 0; r < rows; ++r) runs.push_back({x, static_cast<u16>(y + r), 0, width, {}});
    return build_occluder_list(runs);
}

// Columns below kRoomC02Area2 are area 1, those below kRoomC02Area3 are area 2, and the rest are
// area 3; the zone value equals the area number.
u8 area_of_column(int x) { return x < kRoomC02Area2 ? 1 : x < kRoomC02Area3 ? 2 : 3; }

}  // namespace

u16 room_c02_frames(u8 bank) { return frames_of(bank); }

u16 room_c02_band_row(u8 hotspot) {
    // Band h covers rows 20h to 20h + 19, so its middle row is 20h + 10; hotspot 3 gives 70, and
    // any value outside 1-18 gives 0.
    return hotspot >= 1 && hotspot <= 18 ? static_cast<u16>(20 * hotspot + 10) : 0;
}

RoomFilePlan room_c02_plan() {
    RoomFilePlan plan;
    const int w = kRoomC02Width, h = kRoomC02Height;
    plan.width = kRoomC02Width;
    plan.height = kRoomC02Height;
    Picture picture(w, h);
    picture.gradient(0x6A8AB0, 0xC0C8B0);
    picture.fill_rect(0, kRoomC02FloorTop, w, h - kRoomC02FloorTop, rgb565(120, 110, 100));
    static const char* const kBandNames[18] = {"NORTH ROAD", "SOUTH ROAD", "CAMP",  "LAKE",  "SIGN",  "HUMVEE",
                                               "TANK",       "HUMVEE 2",   "VEHICLE", "SOLDIER", "POST 1", "POST 2",
                                               "POST 3",     "POST 4",     "POST 5", "POST 6", "POST 7", "POST 8"};
    for (int k = 1; k <= 18; ++k) {
        const int top = 20 * k;
        // A white line marks the top of each band, and the band's number and name repeat every 520
        // columns.
        picture.fill_rect(0, top, w, 1, rgb565(255, 255, 255));
        for (int x = 20; x < w; x += 520)
            picture.text(x, top + 6, std::to_string(k) + " " + kBandNames[k - 1], rgb565(20, 20, 60));
    }
    for (int x = 0; x < w; x += 100) picture.text(x + 4, kRoomC02FloorTop + 4, std::to_string(x), rgb565(220, 220, 200));
    picture.text(700, 4, "ROOM C02 - THE HIGHWAY (FORGED)", rgb565(255, 255, 255));
    // These two dark 9 x 9 squares cover the same pixels as the doorway and gate zones set below.
    picture.fill_rect(1237, 418, 9, 9, rgb565(60, 40, 40));
    picture.fill_rect(1121, 380, 9, 9, rgb565(60, 40, 40));
    plan.background = picture.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    for (int k = 1; k <= 18; ++k) {
        const u8 zone = static_cast<u8>(kBandZone + k);
        // Band k gets zone 20 + k and hotspot k.
        for (int y = 20 * k; y < 20 * k + 20; ++y)
            for (int x = 0; x < w; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
        plan.hotspots[zone] = static_cast<u8>(k);
    }
    // The floor is written after the bands, so it takes any rows the two share.
    for (int y = kRoomC02FloorTop; y < h; ++y)
        for (int x = 0; x < w; ++x) plan.zones[static_cast<size_t>(y) * w + x] = area_of_column(x);
    // Fills a 9 x 9 square centred on (cx, cy); the doorway at (1241, 422) covers x 1237-1245 and
    // rows 418-426, overwriting the floor or band zones there.
    auto square = [&](int cx, int cy, u8 zone) {
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
    };
    square(1241, 422, kDoorwayZone);
    square(1125, 384, kGateZone);
    for (u8 area = 1; area <= 3; ++area) {
        plan.walk_areas[area] = area;
        plan.light_zones[area] = area;
        plan.extras[area] = 1;
    }
    // The two squares get light zone 2 and extras 1, but no walk area or hotspot is set for them
    // here.
    plan.light_zones[kDoorwayZone] = plan.light_zones[kGateZone] = 2;
    plan.extras[kDoorwayZone] = plan.extras[kGateZone] = 1;

    // For each border, adds crossings at rows 450 and 550: left to right on the last column before
    // the border, and right to left on the border column itself.
    for (u8 left = 1; left <= 2; ++left) {
        const u16 border = left == 1 ? kRoomC02Area2 : kRoomC02Area3;
        for (u16 y : {450, 550}) {
            plan.graph.add_crossing(left, static_cast<u8>(left + 1), static_cast<u16>(border - 1), y);
            plan.graph.add_crossing(static_cast<u8>(left + 1), left, border, y);
        }
    }
    plan.graph.set_route(1, 2, {2});
    plan.graph.set_route(2, 1, {1});
    plan.graph.set_route(2, 3, {3});
    plan.graph.set_route(3, 2, {2});
    plan.graph.set_route(1, 3, {2, 3});
    plan.graph.set_route(3, 1, {2, 1});

    // Content is chosen in order: a nonzero frames_of wins, then banks 46, 47 and 48 have their
    // own content, and every other bank becomes a text block.
    for (u8 bank = 4; bank <= kRoomC02LastBank; ++bank) {
        Bytes data;
        if (frames_of(bank)) {
            data = sprite_set(bank);
        } else if (bank == 46) {
            data = patch(1220, 350, 60, 20, rgb565(200, 60, 60));
        } else if (bank == 47) {
            data = occluders(1500, 480, 30, 20);
        } else if (bank == 48) {
            data = patch(0, 585, 300, 15, rgb565(40, 90, 40));
        } else {
            std::string text = "C02 DATA " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // Entry 52 is empty: the banks end there.
    plan.table_entries = 53;
    return plan;
}

void add_room_c02_phrases(std::vector<PhraseLine>& lines) {
    // Phrase -> its variants.
    struct Phrase {
        u16 phrase;
        u8 variants;
    };
    static const Phrase kPhrases[] = {
        {0, 20}, {1, 2},  {2, 2},  {3, 2},  {4, 1},  {5, 2},  {6, 5},  {7, 2},  {8, 2},  {9, 2},  {10, 2},
        {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 3}, {17, 2}, {19, 5}, {20, 5}, {21, 2}, {22, 1},
        {23, 3}, {24, 2}, {25, 2}, {26, 1}, {27, 2}, {28, 2}, {29, 1}, {30, 1}, {31, 1}, {32, 3}, {33, 1},
        {80, 8}, {90, 8},
    };
    // Each id is 30200000 + phrase x 1000 + variant x 10, and phrases absent from the table, such
    // as 18 or 34-79, get no lines. The literal is split after the xdf escape because e is a hex
    // digit.
    for (const Phrase& p : kPhrases)
        for (u8 variant = 0; variant < p.variants; ++variant)
            lines.push_back({static_cast<i32>(30200000 + p.phrase * 1000 + variant * 10),
                             "Landstra\xdf" "e, Satz " + std::to_string(p.phrase) + "/" + std::to_string(variant) +
                                 ": Staub und Motoren."});
}

void add_room_c02_sounds(std::vector<SoundEntry>& sounds) {
    const u32 rate = 22050;
    // Grows the list to 127 entries so that indices 23, 28 and 120-126 exist; a longer list keeps
    // its size.
    if (sounds.size() < 127) sounds.resize(127);
    // The streams: the road's hum and the camp, looping.
    sounds[23] = {0, build_wav_ima_adpcm(make_tone(rate, 1, rate * 2, 98.0f, 0.2f), 1, rate, 512)};
    sounds[28] = {0, build_wav_ima_adpcm(make_tone(rate, 1, rate * 2, 147.0f, 0.2f), 1, rate, 512)};
    // The flock, G's two sounds, the passers (loops) and the arrival.
    for (u32 k = 120; k <= 126; ++k) {
        // Pitch rises a sixth of an octave per entry from 520 Hz: entry 123 gives 520 x 2^0.5,
        // about 735 Hz, and entry 126 gives 1040 Hz.
        const f32 hz = 520.0f * std::pow(2.0f, static_cast<f32>(k - 120) / 6.0f);
        // Entries 124 and 125 last one second (22050 frames); the others last a third of a second
        // (7350 frames).
        const u32 frames = k == 124 || k == 125 ? rate : rate / 3;
        sounds[k] = {0, build_wav_ima_adpcm(make_tone(rate, 1, frames, hz, 0.3f), 1, rate, 512)};
    }
}

bool write_room_c02(const std::string& folder, std::string* error) {
    std::string path = folder + "/RESOURCE/RESOURCE.C02";
    // Returns true at once on success; otherwise error is filled with a message naming the path.
    if (write_file(path, build_room_file(room_c02_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace forge
