/*
 * Forges room C04, the hut. Its zone map first assigns every pixel a walk area through area_at,
 * then stamps hotspot zones 21-26 over six boxes, and its graph gets breadth-first routes between
 * the seven areas. Each block from 4 up holds an occluder list, a board picture, a tile sprite set
 * sized by kFrames, or a text tag, and big_second_look enlarges blocks 24 and 25.
 * room_c04_phrase_text lets fixed board lines override the generic placeholder, and write_room_c04
 * serialises the plan.
 */
#include "tools/forge/room_c04.h"

#include <deque>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// Zone values: the floor's areas 1-7 as 1-7 (area 5's lower rows and area
// 7 share zone 7); the hotspots 21-26.
constexpr u8 kHotspotZoneBase = 20;
constexpr u16 kFloorTop = 340;

struct Box {
    u16 x1, y1, x2, y2;  // inclusive
};
// Hotspot zones 1-6, in room rows (screen row = room row + 84).
const Box kHotspotBoxes[7] = {
    {0, 0, 0, 0},
    {700, 150, 840, 330},  // 1 the way out
    {360, 150, 460, 330},  // 2 the hooded man
    {880, 150, 960, 330},  // 3 the cable
    {970, 150, 1020, 330},  // 4 the cable's end
    {100, 100, 300, 330},  // 5 the board
    {500, 150, 620, 330},  // 6 the hooded man's later place
};

// Walk areas: 1-5 side by side, 6 below 1-4, 7 to the right and below 5.
u8 area_at(int x, int y) {
    // Checks run in order: rows above the floor give 0; x at or past 1024 is always 7; x 900-1023
    // splits at row 540 between 5 and 7; otherwise rows past 560 are 6 before the x bands 1-4. So
    // (950, 560) gives 7, (950, 500) gives 5, (400, 570) gives 6 and (400, 500) gives 2.
    if (y < kFloorTop) return 0;
    if (x >= 1024) return 7;
    if (x >= 900) return y > 540 ? 7 : 5;
    if (y > 560) return 6;
    if (x < 300) return 1;
    if (x < 550) return 2;
    if (x < 750) return 3;
    return 4;
}

u8 light_zone_of(u8 area) {
    // Areas 5 and 7, and any other value, fall through to light zone 3.
    switch (area) {
        case 1: case 2: return 1;
        case 3: case 4: case 6: return 2;
        default: return 3;
    }
}

// Indexed by block number; a 0 means the block is not a sprite set, and room_c04_plan fills it
// with other data.
constexpr u16 kFrames[kRoomC04LastBlock + 1] = {
    0, 0, 0, 0, 0,
    68,   // 5 the entry walk
    0,
    40,   // 7 the exit walk
    0,
    600,  // 9 the hooded man
    0,
    439,  // 11 the player's close-up
    0,
    110,  // 13 the cable pull
    0,
    28,   // 15 the cable
    0, 0,
    81,   // 18 the attempts on the cable's end
    0,
    56,   // 20 the walk out along the cable
    0,
    42,   // 22 the hand-over
    0,
    126,  // 24 the hooded man's second look
    0,
};

// Anchor of each block's frames; blocks without a case share (100, 100).
RoomC04Point place_of(u8 block) {
    switch (block) {
        case 9: case 24: return {380, 200};
        case 11: return {300, 250};
        case 15: return {900, 200};
        case 5: case 7: case 13: case 18: case 20: case 22: return {760, 330};
        default: return {100, 100};
    }
}

SpriteFrame tile(u16 x, u16 y, const std::string& label, u16 fill, u16 width) {
    // Every tile is 12 rows tall; only the width varies.
    constexpr u16 kRows = 12;
    Picture picture(width, kRows, fill);
    picture.frame_rect(0, 0, width, kRows, rgb565(255, 255, 255));
    picture.text(2, 3, label, rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = x;
    frame.width = width;
    frame.top = y;
    frame.last_row = static_cast<u16>(y + kRows - 1);
    for (int r = 0; r < kRows; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < width; ++c) run.colours.push_back(picture.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes sprite_set(u8 block, u16 frames, u16 width) {
    std::vector<SpriteFrame> list;
    // Block 9 gives rgb565(112, 150, 166).
    u16 fill = rgb565(static_cast<u8>(40 + block * 8), 150, static_cast<u8>(220 - block * 6));
    RoomC04Point p = place_of(block);
    for (u32 f = 0; f < frames; ++f)
        list.push_back(tile(p.x, static_cast<u16>(p.y + (f % 8) * 2), std::to_string(block) + ":" + std::to_string(f),
                            fill, width));
    return build_sprite_set(list);
}

Bytes board_picture() {
    std::vector<SpriteRun> runs;
    // Covers rows 120-299 and columns 110-289, inside hotspot 5's box (100-300, 100-330).
    for (u16 y = 120; y < 300; ++y) {
        SpriteRun run;
        run.x = 110;
        run.y = y;
        run.colours.assign(180, rgb565(30, 60, 30));
        runs.push_back(run);
    }
    return build_run_list(runs);
}

Bytes occluders() {
    std::vector<OccluderRun> runs;
    // One run per row for rows 300-469, each starting at column 560.
    for (u16 r = 0; r < 170; ++r) runs.push_back({560, static_cast<u16>(300 + r), 0, 120, {}});
    return build_occluder_list(runs);
}

// The crossing points between two areas that touch, both ways, and the
// routes between every two areas by the fewest crossings.
void add_graph(RoomFilePlan& plan) {
    struct Border {
        u8 a, b;
        u16 ax, ay, bx, by;
    };
    // Each border gives a point on each side: ax, ay lies in area a and bx, by lies in area b
    // under area_at, so (150, 560) is in 1 and (150, 561) is in 6. Areas 5 and 7 meet twice, on
    // row 540 and at column 1024.
    const Border borders[] = {
        {1, 2, 299, 450, 300, 450}, {2, 3, 549, 450, 550, 450}, {3, 4, 749, 450, 750, 450},
        {4, 5, 899, 450, 900, 450}, {1, 6, 150, 560, 150, 561}, {2, 6, 420, 560, 420, 561},
        {3, 6, 650, 560, 650, 561}, {4, 6, 820, 560, 820, 561}, {5, 7, 960, 540, 960, 541},
        {5, 7, 1023, 450, 1024, 450}, {6, 7, 899, 580, 900, 580},
    };
    bool linked[8][8] = {};
    for (const Border& b : borders) {
        plan.graph.add_crossing(b.a, b.b, b.ax, b.ay);
        plan.graph.add_crossing(b.b, b.a, b.bx, b.by);
        linked[b.a][b.b] = linked[b.b][b.a] = true;
    }
    // Breadth-first search from each area, so every route uses the fewest crossings. Neighbours
    // are tried in ascending order, so ties go to the lower-numbered area: from 1, area 7 is
    // reached through 6, giving route {6, 7}.
    for (u8 from = 1; from <= 7; ++from) {
        int previous[8];
        // -1 marks an area not yet reached; the start points to itself so it is never queued
        // again.
        for (int& p : previous) p = -1;
        previous[from] = from;
        std::deque<u8> queue{from};
        while (!queue.empty()) {
            u8 a = queue.front();
            queue.pop_front();
            for (u8 b = 1; b <= 7; ++b)
                if (linked[a][b] && previous[b] < 0) {
                    previous[b] = a;
                    queue.push_back(b);
                }
        }
        for (u8 to = 1; to <= 7; ++to) {
            if (to == from || previous[to] < 0) continue;
            std::vector<u8> path;
            // Walks back from the target through previous, inserting at the front, so the path
            // runs from the first area entered to the target and leaves out the start.
            for (u8 k = to; k != from; k = static_cast<u8>(previous[k])) path.insert(path.begin(), k);
            switch (path.size()) {
                case 1: plan.graph.set_route(from, to, {path[0]}); break;
                case 2: plan.graph.set_route(from, to, {path[0], path[1]}); break;
                case 3: plan.graph.set_route(from, to, {path[0], path[1], path[2]}); break;
                default: plan.graph.set_route(from, to, {path[0], path[1], path[2], path[3]}); break;
            }
        }
    }
}

// Fixed board lines for chosen variants of phrase 80; an empty result means the variant is not a
// board line.
std::string board_text(u16 phrase, u8 variant) {
    if (phrase == 80 && variant == 31) return "GEWI\xdf, JA";  // 9 characters
    if (phrase == 80 && variant == 35) return "N\xd6.";
    if (phrase == 80 && variant == 33) return "ICH SCHREIBE HIER SEIT VIELEN JAHREN \xdc" "BERALL.";  // 46
    if (phrase == 80 && variant == 37) return "WAS FR\xc4GST DU NOCH?";  // 19
    if (phrase == 80 && variant == 71) return "DAS WEISS ICH NICHT, FRAG MICH SP\xc4TER NOCH EINMAL.";
    return "";
}

// The variants of each phrase of the section the room says.
struct PhraseRange {
    u16 phrase;
    u8 first, last;
};
// Bounds are inclusive; phrase 90 has two ranges, 0 and 62-99.
const PhraseRange kRanges[] = {
    {1, 0, 1}, {3, 0, 4}, {4, 0, 7}, {5, 0, 1}, {6, 0, 3}, {7, 0, 5}, {8, 0, 1}, {9, 0, 0},
    {10, 0, 1}, {11, 0, 1}, {12, 0, 1}, {14, 0, 0}, {15, 0, 3}, {80, 0, 98}, {90, 0, 0}, {90, 62, 99},
};

}  // namespace

RoomC04Point room_c04_hotspot_point(u8 hotspot) {
    // Hotspots outside 1-6 give (0, 0).
    if (hotspot < 1 || hotspot > 6) return {0, 0};
    const Box& b = kHotspotBoxes[hotspot];
    // Integer centre of the box: hotspot 1 gives (770, 240).
    return {static_cast<u16>((b.x1 + b.x2) / 2), static_cast<u16>((b.y1 + b.y2) / 2)};
}

u16 room_c04_frames(u8 block) { return block <= kRoomC04LastBlock ? kFrames[block] : 0; }

RoomFilePlan room_c04_plan(bool big_second_look) {
    RoomFilePlan plan;
    const int w = kRoomC04Width, h = kRoomC04Height;
    plan.width = kRoomC04Width;
    plan.height = kRoomC04Height;
    Picture picture(w, h);
    picture.gradient(0x4A3A2A, 0x8A7A5A);
    picture.fill_rect(0, kFloorTop, w, h - kFloorTop, rgb565(150, 120, 80));
    picture.text(380, 10, "ROOM C04 - THE HUT (FORGED)", rgb565(255, 255, 255));
    static const char* const kNames[7] = {"", "EXIT", "HOODED", "CABLE", "END", "BOARD", "LATER"};
    for (u8 k = 1; k <= 6; ++k) {
        const Box& b = kHotspotBoxes[k];
        picture.frame_rect(b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1, rgb565(255, 255, 200));
        picture.text(b.x1 + 3, b.y1 + 3, std::to_string(k) + " " + kNames[k], rgb565(255, 255, 200));
    }
    for (int x = 0; x < w; x += 100) picture.text(x + 4, kFloorTop + 4, std::to_string(x), rgb565(60, 40, 20));
    plan.background = picture.pixels;

    // Each pixel first gets its walk area; the hotspot boxes then overwrite their pixels, and all
    // of those lie above the floor's row 340.
    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plan.zones[static_cast<size_t>(y) * w + x] = area_at(x, y);
    for (u8 area = 1; area <= 7; ++area) {
        plan.walk_areas[area] = area;
        plan.light_zones[area] = light_zone_of(area);
        plan.extras[area] = 1;
    }
    for (u8 k = 1; k <= 6; ++k) {
        const Box& b = kHotspotBoxes[k];
        const u8 zone = static_cast<u8>(kHotspotZoneBase + k);
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
        plan.hotspots[zone] = k;
    }
    add_graph(plan);

    // Blocks enter plan.banks in order from block 4; blocks 4 and 17 are taken before kFrames is
    // consulted.
    for (u8 block = 4; block <= kRoomC04LastBlock; ++block) {
        Bytes data;
        if (block == 4) {
            data = occluders();
        } else if (block == 17) {
            data = board_picture();
        } else if (kFrames[block]) {
            u16 frames = kFrames[block];
            // The big variant raises block 24 to 700 frames of width 80.
            if (block == 24 && big_second_look) frames = 700;
            data = sprite_set(block, frames, block == 24 && big_second_look ? 80 : 40);
        } else {
            std::string text = "C04 DATA " + std::to_string(block);
            if (block == 25 && big_second_look) text.append(4096, '.');
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // One table entry for each block number from 0 to the last block.
    plan.table_entries = kRoomC04LastBlock + 1;
    return plan;
}

std::string room_c04_phrase_text(u16 phrase, u8 variant) {
    // Board text takes precedence; a key in neither table gives an empty string.
    std::string board = board_text(phrase, variant);
    if (!board.empty()) return board;
    for (const PhraseRange& r : kRanges)
        if (r.phrase == phrase && variant >= r.first && variant <= r.last)
            return "H\xfctte, Satz " + std::to_string(phrase) + "/" + std::to_string(variant) + ".";
    return "";
}

void add_room_c04_phrases(std::vector<PhraseLine>& lines) {
    // The global refusals the room says: 10/0 and 25/0.
    for (i32 id : {1000, 2500}) {
        bool present = false;
        for (const PhraseLine& l : lines) present = present || l.id == id;
        if (!present) lines.push_back({id, "Das geh\xf6rt nicht hierher (" + std::to_string(id / 100) + "/0)."});
    }
    for (const PhraseRange& r : kRanges)
        for (u32 v = r.first; v <= r.last; ++v)
            lines.push_back({static_cast<i32>(30400000 + r.phrase * 1000 + v * 10),
                             room_c04_phrase_text(r.phrase, static_cast<u8>(v))});
}

bool write_room_c04(const std::string& folder, std::string* error) {
    std::string path = folder + "/RESOURCE/RESOURCE.C04";
    // Writes room_c04_plan() with its default argument. error is written only on failure and must
    // then point to a string.
    if (write_file(path, build_room_file(room_c04_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace forge
