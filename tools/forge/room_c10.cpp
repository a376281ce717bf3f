/*
 * Builds the tall beach room: a per-pixel zone grid whose values encode hotspot and walk area
 * together, tables for all 21 of those combinations, one crossing border between walk areas 1 and
 * 2, and banks 4-36. It also adds the section 310 phrase lines, the mouth track and two tones in
 * the sound list, and writes the room file. The hotspot columns feed the painted frames,
 * hotspot_at and the zone grid, so moving a column moves all three. Sprite set sizes come from
 * frames_of alone, which both builds the sets and answers room_c10_frames.
 */
#include "tools/forge/room_c10.h"

#include <algorithm>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

// Listed by x, not by hotspot number. Gaps between columns, such as x 60-119 and 550-963, give
// hotspot 0.
const RoomC10Column kRoomC10Columns[6] = {
    {1, 0, 59}, {4, 120, 219}, {6, 230, 299}, {3, 380, 479}, {5, 490, 549}, {2, 964, 1023},
};

namespace {

// The frames every sprite set must hold, mouth frames included.
u16 frames_of(u8 bank) {
    switch (bank) {
        case 5: return 93;
        case 9: return 27;
        case 12: return 126;
        case 14: return 44;
        case 16: return 46;
        case 18: return 71;
        case 20: return 56;
        case 22: return 56;
        case 24: return 3;
        case 26: return 84;
        case 28: return 56;
        case 30: return 38;
        case 32: return 106;
        default: return 0;
    }
}

struct Place {
    u16 x, y;
};
// Where a set's frames stand: the bull and block 9 on the beach, the hatch's
// banks at the hatch, the close view's figures in the middle of the view.
Place place_of(u8 bank) {
    switch (bank) {
        case 5: return {410, 900};
        case 9: return {300, 1000};
        case 12: return {150, 800};
        case 18: case 30: return {150, 770};
        case 14: case 16: case 26: case 32: return {300, 650};
        case 20: case 22: case 28: return {560, 650};
        case 24: return {430, 700};
        default: return {100, 900};
    }
}

// The same as the bay's tile but 48 columns wide: 14 opaque runs of 48 pixels from (x, y).
SpriteFrame tile(u16 x, u16 y, const std::string& label, u16 fill) {
    Picture picture(48, 14, fill);
    picture.frame_rect(0, 0, 48, 14, rgb565(255, 255, 255));
    picture.text(3, 4, label, rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = x;
    frame.width = 48;
    frame.top = y;
    frame.last_row = static_cast<u16>(y + 13);
    for (int r = 0; r < 14; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < 48; ++c) run.colours.push_back(picture.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes sprite_set(u8 bank) {
    std::vector<SpriteFrame> frames;
    // The tint shifts with the bank: bank 5 gives rgb565(85, 170, 210) and bank 32 gives
    // rgb565(220, 170, 102).
    const u16 fill = rgb565(static_cast<u8>(60 + bank * 5), 170, static_cast<u8>(230 - bank * 4));
    const Place p = place_of(bank);
    for (u32 f = 0; f < frames_of(bank); ++f)
        frames.push_back(tile(p.x, p.y, std::to_string(bank) + ":" + std::to_string(f), fill));
    return build_sprite_set(frames);
}

Bytes strip(u16 x, u16 y, u16 width, u16 rows, u16 colour) {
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

// Returns 0 outside rows 764-963; otherwise returns the first column whose inclusive x range holds
// x, or 0 in a gap. For example, (400, 900) gives 3.
u8 hotspot_at(int x, int y) {
    if (y < kRoomC10HotspotTop || y > kRoomC10HotspotBottom) return 0;
    for (const RoomC10Column& c : kRoomC10Columns)
        if (x >= c.x1 && x <= c.x2) return c.hotspot;
    return 0;
}

// Phrase -> its highest variant.
struct Phrase {
    u16 phrase;
    u8 last;
};
constexpr Phrase kPhrases[] = {
    {0, 38}, {1, 0}, {4, 1}, {5, 3}, {6, 3}, {7, 10}, {8, 13}, {9, 1}, {10, 1}, {11, 0}, {12, 3},
    {13, 5}, {14, 2}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {20, 0}, {21, 1}, {23, 0}, {28, 0},
};
// Section 310 ids: phrase 8, variant 13 gives 31000000 + 8000 + 130 = 31008130.
i32 room_line(u16 phrase, u8 variant) { return 31000000 + phrase * 1000 + variant * 10; }

}  // namespace

u16 room_c10_frames(u8 bank) { return frames_of(bank); }

RoomFilePlan room_c10_plan() {
    RoomFilePlan plan;
    const int w = kRoomC10Width, h = kRoomC10Height;
    plan.width = kRoomC10Width;
    plan.height = kRoomC10Height;
    Picture picture(w, h);
    picture.gradient(0x6A9AD0, 0xC0E0F0);
    picture.fill_rect(0, kRoomC10FloorTop, w, h - kRoomC10FloorTop, rgb565(225, 205, 150));
    static const char* const kColumnNames[6] = {"1 STRAND", "4 KLAPPE", "6 BUTTER", "3 STIER", "5 REITER", "2 STRAND"};
    for (int k = 0; k < 6; ++k) {
        const RoomC10Column& c = kRoomC10Columns[k];
        picture.frame_rect(c.x1, kRoomC10HotspotTop, c.x2 - c.x1 + 1, kRoomC10HotspotBottom - kRoomC10HotspotTop + 1,
                           rgb565(255, 255, 255));
        picture.text(c.x1 + 2, kRoomC10HotspotTop + 4, kColumnNames[k], rgb565(20, 20, 60));
    }
    for (int y = 0; y < h; y += 100) picture.text(4, y + 2, std::to_string(y), rgb565(60, 60, 60));
    picture.text(380, 400, "ROOM C10 - THE TALL BEACH (FORGED)", rgb565(255, 255, 255));
    picture.fill_rect(110, 700, 120, 64, rgb565(120, 100, 80));  // the wall with the hatch
    plan.background = picture.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    // Rows above 764 stay 0. From there each cell gets hotspot * 10 + area, with area 1 or 2 only
    // from row 810. Worked cases: (400, 780) gives 30, (400, 900) gives 31, and (700, 900) gives
    // 2, since x 700 lies in a gap and right of 512.
    for (int y = kRoomC10HotspotTop; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u8 area = y >= kRoomC10FloorTop ? (x < kRoomC10AreaBorder ? 1 : 2) : 0;
            plan.zones[static_cast<size_t>(y) * w + x] = room_c10_zone(hotspot_at(x, y), area);
        }
    // All 21 combinations get table entries even where the grid never holds them. Light zone and
    // extras are 1 only on walk areas 1 and 2.
    for (u8 hotspot = 0; hotspot <= 6; ++hotspot)
        for (u8 area = 0; area <= 2; ++area) {
            const u8 zone = room_c10_zone(hotspot, area);
            plan.walk_areas[zone] = area;
            plan.hotspots[zone] = hotspot;
            plan.light_zones[zone] = area ? 1 : 0;
            plan.extras[zone] = area ? 1 : 0;
        }
    // Area 1 is left at its last column 511 and area 2 at its first column 512, at three rows
    // spread over the floor.
    for (u16 y : {900, 1100, 1300}) {
        plan.graph.add_crossing(1, 2, kRoomC10AreaBorder - 1, y);
        plan.graph.add_crossing(2, 1, kRoomC10AreaBorder, y);
    }
    plan.graph.set_route(1, 2, {2});
    plan.graph.set_route(2, 1, {1});

    for (u8 bank = 4; bank <= kRoomC10LastBank; ++bank) {
        Bytes data;
        // Banks 4 and 36 hold the same 100 x 40 occluder block at rows 840-879, at x 380 and 360.
        if (bank == 4 || bank == 36) {
            data = occluders(bank == 4 ? 380 : 360, 840, 100, 40);
        } else if (bank == 7 || bank == 8) {
            data = strip(600, 1340, 300, 20, bank == 7 ? rgb565(200, 180, 120) : rgb565(140, 120, 90));
        } else if (bank == 11) {
            data = strip(230, 1000, 70, 20, rgb565(190, 170, 120));  // the sand where the butter lay
        } else if (frames_of(bank)) {
            data = sprite_set(bank);
        } else {
            std::string text = "C10 DATA " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // Background, zone runs, tables and graph take blocks 0-3 and banks 4-36 the next 33, so 38
    // entries leave exactly one entry beyond the data.
    plan.table_entries = kRoomC10LastBank + 2;  // entry 37 empty: the banks end there
    return plan;
}

void add_room_c10_phrases(std::vector<PhraseLine>& lines) {
    for (const Phrase& p : kPhrases)
        for (u8 variant = 0; variant <= p.last; ++variant)
            lines.push_back({room_line(p.phrase, variant), "Hoher Strand, Satz " + std::to_string(p.phrase) + "/" +
                                                                std::to_string(variant) + ": Sand bis \xfc" "ber den Himmel."});
    // These global ids use phrase * 100 + variant * 10 and are read back as id / 100 and id % 100
    // / 10: 2030 is 20/3 and 15010 is 150/1. An id already in lines, from any earlier call, is
    // skipped, so each is added once.
    const i32 globals[] = {20 * 100 + 30, 32 * 100 + 10, 150 * 100, 150 * 100 + 10};
    for (i32 id : globals) {
        if (std::any_of(lines.begin(), lines.end(), [&](const PhraseLine& l) { return l.id == id; })) continue;
        lines.push_back({id, "Globale Zeile " + std::to_string(id / 100) + "/" + std::to_string(id % 100 / 10) +
                                 ": Lieber nicht, dr\xfc" "ben ist es besser."});
    }
}

// The whole of section 310, ids 31000000 up to 31099999, gets a track; the global ids above lie
// far below it.
bool room_c10_line_has_mouth_track(i32 id) { return id >= 31000000 && id < 31100000; }

// Twenty values cycling 0 to 5.
std::vector<u8> room_c10_mouth_track() {
    std::vector<u8> track;
    for (u32 k = 0; k < 20; ++k) track.push_back(static_cast<u8>(k % 6));
    return track;
}

// Grows the list just far enough to hold index 194 or 195 and replaces those two entries; entries
// beyond 195 are kept. Each entry gets rate * 12 frames, 12 s at 22050, of a tone at 294 for entry
// 194 and 330 for 195, encoded as IMA ADPCM.
void add_room_c10_sounds(std::vector<SoundEntry>& sounds) {
    const u32 rate = 22050;
    for (u32 entry : {194u, 195u}) {
        if (sounds.size() <= entry) sounds.resize(entry + 1);
        Frames song = make_tone(rate, 1, rate * 12, entry == 194 ? 294.0f : 330.0f, 0.3f);
        sounds[entry] = {0, build_wav_ima_adpcm(song, 1, rate, 512)};
    }
}

// Builds the plan and writes it; on failure *error, which must be non-null, names the path.
bool write_room_c10(const std::string& folder, std::string* error) {
    std::string path = folder + "/RESOURCE/RESOURCE.C10";
    if (write_file(path, build_room_file(room_c10_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace forge
