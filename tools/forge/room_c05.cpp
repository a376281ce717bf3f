/*
 * Builds the two room plans of the bay and writes them as room files. C05 has walk areas, hotspot
 * boxes, a zone graph and banks 4-28; C05B has one floor and banks 3-8. The same function also
 * fills the phrase lines of sections 305 and 306. Each plan paints a labelled background and
 * stamps zone values into a per-pixel grid. It then maps each zone value to its walk area,
 * hotspot, light zone and extra, links walk areas by crossings and routes, and appends one block
 * per bank in bank order. The helpers below make the bank contents: numbered tiles for sprite
 * sets, flat run lists, occluder rows and text data blocks.
 */
#include "tools/forge/room_c05.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// Zone values: the floor 2, the path 3, the closed islands 1 and 16; the
// hotspot boxes 20 + h (no walk area) and 40 + h (over the path).
constexpr u8 kFloor = 2;
constexpr u8 kPath = 3;
constexpr u8 kBoatIsland = 1;
constexpr u8 kHutIsland = 16;
// Box zones run 21-31 and path box zones 41-51 for hotspots 1-11, so neither range meets the other
// or the walk-area values 1, 2, 3 and 16.
constexpr u8 kBoxZone = 20;
constexpr u8 kPathBoxZone = 40;

struct Rect {
    int x1, y1, x2, y2;  // inclusive
};
// Every rect is inclusive at both ends; the floor is rows 380-727 over columns 0-1123. fill and
// inside therefore compare with <=, while fill_rect is given x2 - x1 + 1 as its width.
constexpr Rect kFloorRect = {0, 380, kRoomC05Width - 1, kRoomC05Height - 1};
constexpr Rect kPathRect = {380, 230, 640, 379};
// Both islands lie inside the floor rect and only take their values because they are stamped after
// the floor.
constexpr Rect kHutIslandRect = {560, 440, 620, 455};
constexpr Rect kBoatIslandRect = {100, 420, 130, 440};

// Indexed by bank 0-28. A nonzero count makes the bank a sprite set of that many tiles in
// room_c05_plan; zero leaves it to an explicit case or a data block.
constexpr u16 kFrames[kRoomC05LastBank + 1] = {
    0, 0, 0, 0, 0,
    34,   // 5 the hammock's loop
    0,
    412,  // 7 the two-phase loop
    0,
    2,    // 9 the character (0 present, 1 gone)
    0,
    39,   // 11 into the hut
    0,
    75,   // 13 out of the hut (13: standing)
    0,
    123,  // 15 the endless loop
    0, 0, 0, 0, 0,
    182,  // 21 the one-shot animation
    0, 0,
    216,  // 24 the sand turtle dug up
    0, 0, 0, 0,
};

struct Place {
    u16 x, y;
};
// Top-left corner where every frame of a bank's set is drawn. Banks 11 and 13 share one place, and
// banks without a case fall to {100, 100}.
Place place_of(u8 bank) {
    switch (bank) {
        case 5: return {950, 300};
        case 7: return {230, 320};
        case 9: return {250, 360};
        case 11: case 13: return {560, 360};
        case 15: return {800, 250};
        case 21: return {640, 300};
        case 24: return {560, 520};
        default: return {100, 100};
    }
}

// Draws a 40 x 14 label tile and reads it back pixel by pixel with at(c, r). The result is a frame
// of 14 opaque runs, one per row from y to y + 13.
SpriteFrame tile(u16 x, u16 y, const std::string& label, u16 fill) {
    Picture picture(40, 14, fill);
    picture.frame_rect(0, 0, 40, 14, rgb565(255, 255, 255));
    picture.text(3, 4, label, rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = x;
    frame.width = 40;
    frame.top = y;
    frame.last_row = static_cast<u16>(y + 13);
    for (int r = 0; r < 14; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < 40; ++c) run.colours.push_back(picture.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes sprite_set(u8 bank, u16 count, Place p) {
    std::vector<SpriteFrame> frames;
    // The tint shifts with the bank so neighbouring sets differ: bank 5 gives rgb565(80, 150, 200)
    // and bank 24 gives rgb565(232, 150, 86).
    u16 fill = rgb565(static_cast<u8>(40 + bank * 8), 150, static_cast<u8>(230 - bank * 6));
    for (u32 f = 0; f < count; ++f)
        frames.push_back(tile(p.x, p.y, std::to_string(bank) + ":" + std::to_string(f), fill));
    return build_sprite_set(frames);
}

// A flat rectangle of one colour as a run list: one run per row, each width pixels long, starting
// at (x, y).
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

// One occluder run per row, width pixels from x. Each run has 0 in its third field and no
// per-pixel values, the same form the test room uses for its plain box runs.
Bytes occluders(u16 x, u16 y, u16 width, u16 rows) {
    std::vector<OccluderRun> runs;
    for (u16 r = 0; r < rows; ++r) runs.push_back({x, static_cast<u16>(y + r), 0, width, {}});
    return build_occluder_list(runs);
}

// A bank that is neither a set nor a run list still gets content: the text of the room name, DATA
// and the bank number, e.g. C05 DATA 6, as raw bytes.
Bytes data_block(const std::string& room, u8 bank) {
    std::string text = room + " DATA " + std::to_string(bank);
    return Bytes(text.begin(), text.end());
}

// Writes value into every cell of the inclusive rect, row-major with width cells per row. There is
// no bounds check, so the rect must lie inside the grid.
void fill(std::vector<u8>& zones, int width, const Rect& r, u8 value) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) zones[static_cast<size_t>(y) * width + x] = value;
}

bool inside(const Rect& r, int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

}  // namespace

// Banks past 28 answer 0 instead of reading beyond kFrames.
u16 room_c05_frames(u8 bank) { return bank <= kRoomC05LastBank ? kFrames[bank] : 0; }

// Accepts hotspots 1-11 only. The middle of box k is 110 + (k - 1) * 92 + 43, so hotspot 1 gives
// 153 and hotspot 11 gives 1073.
u16 room_c05_box_x(u8 hotspot) {
    if (hotspot < 1 || hotspot > 11) return 0;
    return static_cast<u16>(kRoomC05BoxLeft + (hotspot - 1) * kRoomC05BoxStride + kRoomC05BoxWidth / 2);
}

RoomFilePlan room_c05_plan() {
    RoomFilePlan plan;
    const int w = kRoomC05Width, h = kRoomC05Height;
    plan.width = kRoomC05Width;
    plan.height = kRoomC05Height;
    Picture picture(w, h);
    picture.gradient(0x3A6AB0, 0xA0D0F0);
    picture.fill_rect(kFloorRect.x1, kFloorRect.y1, w, h - kFloorRect.y1, rgb565(225, 205, 150));
    picture.fill_rect(kPathRect.x1, kPathRect.y1, kPathRect.x2 - kPathRect.x1 + 1, kPathRect.y2 - kPathRect.y1 + 1,
                      rgb565(190, 170, 120));
    picture.fill_rect(kHutIslandRect.x1, kHutIslandRect.y1, kHutIslandRect.x2 - kHutIslandRect.x1 + 1,
                      kHutIslandRect.y2 - kHutIslandRect.y1 + 1, rgb565(160, 120, 80));
    picture.fill_rect(kBoatIslandRect.x1, kBoatIslandRect.y1, kBoatIslandRect.x2 - kBoatIslandRect.x1 + 1,
                      kBoatIslandRect.y2 - kBoatIslandRect.y1 + 1, rgb565(160, 120, 80));
    static const char* const kBoxNames[11] = {"HUT",  "PATH", "TURTLE", "MAN",   "QUAY", "BOAT",
                                              "BOX",  "JAW",  "HAMMOCK", "ROPE", "BOARD"};
    // Box k starts at 110 + (k - 1) * 92, leaving 6 columns between boxes, so box 11 ends at x
    // 1115, inside the 1124-wide room.
    for (u8 k = 1; k <= 11; ++k) {
        int x = kRoomC05BoxLeft + (k - 1) * kRoomC05BoxStride;
        picture.frame_rect(x, kRoomC05BoxTop, kRoomC05BoxWidth, kRoomC05BoxLastRow - kRoomC05BoxTop + 1,
                           rgb565(255, 255, 255));
        picture.text(x + 4, kRoomC05BoxTop + 8, std::to_string(k) + " " + kBoxNames[k - 1], rgb565(20, 20, 60));
    }
    // The hut behind the floor, the sea on the left.
    picture.fill_rect(520, 372, 140, 8, rgb565(120, 80, 50));
    // Decoration only: the hut strip, the sea corner, the title and the row markers every 50 rows
    // from 400 touch no zone value.
    picture.fill_rect(0, 600, 200, 128, rgb565(60, 110, 180));
    picture.text(420, 700, "ROOM C05 - THE BAY (FORGED)", rgb565(60, 40, 20));
    for (int y = 400; y < h; y += 50) picture.text(4, y, std::to_string(y), rgb565(90, 70, 40));
    plan.background = picture.pixels;

    // Zones are stamped in order and each later fill overwrites the earlier ones: the islands cut
    // into the floor and the boxes cut into the path. Changing the call order changes the map.
    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    fill(plan.zones, w, kFloorRect, kFloor);
    fill(plan.zones, w, kPathRect, kPath);
    fill(plan.zones, w, kHutIslandRect, kHutIsland);
    fill(plan.zones, w, kBoatIslandRect, kBoatIsland);
    // A box cell inside the path rect becomes 40 + k and keeps walk area 3 with light and extras;
    // the rest of the box becomes 20 + k with no walk area set here. Boxes 4-6 (x 386-655) overlap
    // the path, while box 3 ends at x 379 and misses it. All boxes stop at row 370, above the
    // floor.
    for (u8 k = 1; k <= 11; ++k) {
        int x1 = kRoomC05BoxLeft + (k - 1) * kRoomC05BoxStride;
        for (int y = kRoomC05BoxTop; y <= kRoomC05BoxLastRow; ++y)
            for (int x = x1; x < x1 + kRoomC05BoxWidth; ++x)
                plan.zones[static_cast<size_t>(y) * w + x] =
                    static_cast<u8>((inside(kPathRect, x, y) ? kPathBoxZone : kBoxZone) + k);
        plan.hotspots[kBoxZone + k] = k;
        plan.hotspots[kPathBoxZone + k] = k;
        plan.walk_areas[kPathBoxZone + k] = kPath;
        plan.light_zones[kPathBoxZone + k] = 1;
        plan.extras[kPathBoxZone + k] = 1;
    }
    // Each walk area's zone value is also its walk area number, so 16 is both the hut island's
    // zone and its area.
    for (u8 area : {kFloor, kPath, kBoatIsland, kHutIsland}) {
        plan.walk_areas[area] = area;
        plan.light_zones[area] = 1;
        plan.extras[area] = 1;  // footsteps on sand
    }
    // The path joins the floor along row 379/380; each island is left and
    // entered at its lower edge.
    for (u16 x : {420, 500, 600}) {
        // Each crossing point lies on the edge row of the area being left. Floor to path is at row
        // 380, the floor's first row; path to floor is at row 379, the path's last. The islands
        // follow the same rule at their lower edge and the floor row just below it.
        plan.graph.add_crossing(kFloor, kPath, x, 380);
        plan.graph.add_crossing(kPath, kFloor, x, 379);
    }
    plan.graph.add_crossing(kHutIsland, kFloor, 590, 455);
    plan.graph.add_crossing(kFloor, kHutIsland, 590, 456);
    plan.graph.add_crossing(kBoatIsland, kFloor, 115, 440);
    plan.graph.add_crossing(kFloor, kBoatIsland, 115, 441);
    // A route lists the areas walked through after leaving from, ending in to. The islands touch
    // only the floor, so trips between an island and the path, or between the two islands, go
    // through the floor first.
    plan.graph.set_route(kFloor, kPath, {kPath});
    plan.graph.set_route(kPath, kFloor, {kFloor});
    for (u8 island : {kHutIsland, kBoatIsland}) {
        plan.graph.set_route(kFloor, island, {island});
        plan.graph.set_route(island, kFloor, {kFloor});
        plan.graph.set_route(kPath, island, {kFloor, island});
        plan.graph.set_route(island, kPath, {kFloor, kPath});
    }
    plan.graph.set_route(kHutIsland, kBoatIsland, {kFloor, kBoatIsland});
    plan.graph.set_route(kBoatIsland, kHutIsland, {kFloor, kHutIsland});

    // Banks are appended in order 4-28. When background, zone runs, tables and graph are written
    // as blocks 0-3, bank n becomes block n, and table_entries 29 equals that block count.
    for (u8 bank = 4; bank <= kRoomC05LastBank; ++bank) {
        Bytes data;
        switch (bank) {
            case 4: data = patch(800, 600, 200, 16, rgb565(40, 90, 40)); break;
            case 18: data = occluders(500, 240, 40, 20); break;
            case 19: data = patch(665, 400, 30, 12, rgb565(205, 185, 130)); break;
            case 20: data = patch(560, 385, 24, 8, rgb565(205, 185, 130)); break;
            case 23: data = patch(300, 560, 120, 10, rgb565(150, 120, 70)); break;
            case 26: data = occluders(550, 400, 80, 30); break;
            case 27: data = patch(560, 372, 40, 8, rgb565(40, 30, 20)); break;
            case 28: data = patch(780, 400, 20, 10, rgb565(205, 185, 130)); break;
            default:
                // Banks without an explicit case become sprite sets when kFrames has a count for
                // them (5, 7, 9, 11, 13, 15, 21, 24) and text data blocks otherwise.
                data = kFrames[bank] ? sprite_set(bank, kFrames[bank], place_of(bank)) : data_block("C05", bank);
                break;
        }
        plan.banks.push_back(data);
    }
    plan.table_entries = 29;
    return plan;
}

// Without a zone graph only background, zone runs and tables precede the banks, so the first bank
// pushed is block 3. The six banks fill blocks 3-8 for table_entries 9, and bank 8 is an empty
// vector, a zero-size entry.
RoomFilePlan room_c05b_plan() {
    RoomFilePlan plan;
    const int w = 1024, h = 600;
    plan.width = w;
    plan.height = h;
    plan.has_zone_graph = false;
    Picture picture(w, h);
    picture.gradient(0x5A8AC0, 0xE0D0A0);
    picture.fill_rect(0, 400, w, 200, rgb565(225, 205, 150));
    picture.text(380, 20, "ROOM C05B - THE TALK ON THE BEACH (FORGED)", rgb565(255, 255, 255));
    plan.background = picture.pixels;
    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    fill(plan.zones, w, {0, 400, w - 1, h - 1}, kFloor);
    plan.walk_areas[kFloor] = kFloor;
    plan.light_zones[kFloor] = 1;
    plan.banks.push_back(patch(600, 430, 30, 8, rgb565(200, 60, 60)));   // 3: the rope piece gone
    plan.banks.push_back(patch(660, 430, 30, 8, rgb565(60, 200, 60)));   // 4: the box gone
    plan.banks.push_back(sprite_set(5, 1, {100, 300}));                  // 5: the beach
    plan.banks.push_back(data_block("C05B", 6));                         // 6
    plan.banks.push_back(sprite_set(7, 34, {700, 250}));                 // 7: the partner
    plan.banks.push_back({});                                            // 8: the end
    plan.table_entries = 9;
    return plan;
}

// Each line id is section * 100000 + phrase * 1000 + variant * 10; section 305, phrase 21, variant
// 6 gives 30521060. Variants stay below 100, so their step of 10 never reaches the next phrase's
// 1000.
void add_room_c05_phrases(std::vector<PhraseLine>& lines) {
    auto add = [&](i32 section, u16 phrase, u8 last_variant, const char* what) {
        for (u8 v = 0; v <= last_variant; ++v)
            lines.push_back({section * 100000 + phrase * 1000 + v * 10,
                             std::string(what) + " " + std::to_string(phrase) + "/" + std::to_string(v) + "."});
    };
    // Each line with a German letter, as the phrase tables' lines have.
    // Section 305: the bay. Phrase -> its last variant.
    static const std::pair<u16, u8> kBay[] = {
        {0, 5},  {1, 2},  {2, 4},  {3, 1},  {5, 2},  {6, 1},  {7, 1},  {9, 1},  {10, 0}, {11, 2}, {12, 0},
        {13, 0}, {14, 0}, {15, 2}, {16, 1}, {17, 1}, {18, 1}, {19, 0}, {20, 1}, {21, 6}, {22, 3}, {23, 1},
        {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 11}, {31, 1}, {32, 1}, {80, 52},
    };
    // Phrase 80 of section 305 runs to variant 52; phrase numbers absent from kBay, such as 4 and
    // 8, produce no lines.
    for (const auto& [phrase, last] : kBay) add(305, phrase, last, "Bucht, S\xe4tze");
    // Section 306: the talk. The player 80, the partner 90, the third voice 70.
    add(306, 80, 57, "Ich \xe4u\xdf" "ere");
    add(306, 90, 57, "Der Mann erw\xe4hnt");
    add(306, 70, 3, "Eine dritte Stimme f\xe4llt ein");
}

// Section 306 phrase 90 spans ids 30690000 to 30690570, all inside this range; the lines of 80 and
// 70 fall outside it.
bool room_c05b_line_has_mouth_track(i32 id) { return id >= 30690000 && id < 30691000; }

// Twenty values cycling 1, 2, 3, 4, 5; every line with a track gets this same track.
std::vector<u8> room_c05b_mouth_track() {
    std::vector<u8> track;
    for (u32 k = 0; k < 20; ++k) track.push_back(static_cast<u8>(1 + k % 5));
    return track;
}

// Both plans are built before either file is written. The first failed write fills *error, which
// must then be non-null, and returns false, so C05B is not written when C05 fails.
bool write_room_c05(const std::string& folder, std::string* error) {
    for (const auto& [name, plan] : {std::pair<const char*, RoomFilePlan>{"C05", room_c05_plan()},
                                     std::pair<const char*, RoomFilePlan>{"C05B", room_c05b_plan()}}) {
        std::string path = folder + "/RESOURCE/RESOURCE." + name;
        if (!write_file(path, build_room_file(plan))) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace forge
