/*
 * Turns a RoomFilePlan into the bytes of a room file and builds the forged test and demo rooms. A
 * ZoneGraph keeps a fixed number of crossing points and route steps for every ordered pair of walk
 * areas and serialises them as one flat block. build_room_file places the background, the
 * run-length zones, the four 256-entry zone tables and the graph ahead of the plan's banks, then
 * writes an offset and size table over all entries. test_room_plan paints and zones a two-floor
 * room with a door and a box. demo_room_plan starts from it and adds a figure, a passage and the
 * demo screen, shelf and lever.
 */
#include "tools/forge/room_file.h"

#include "tools/forge/inventory.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"
#include "tools/forge/demo_lever.h"
#include "tools/forge/demo_screen.h"

namespace forge {

// Crossing slots start at 0xFFFF, the empty-slot mark that add_crossing looks for; route steps
// start at 0.
ZoneGraph::ZoneGraph()
    : points_(static_cast<size_t>(kRoomWalkAreas) * kRoomWalkAreas * kRoomCrossingPoints * 2, 0xFFFF),
      routes_(static_cast<size_t>(kRoomWalkAreas) * kRoomWalkAreas * kRoomRouteSteps, 0) {}

// Stores (x, y) in the first empty slot of the from-to list, which starts at (from *
// kRoomWalkAreas + to) * kRoomCrossingPoints * 2. Once every slot is taken, further points are
// dropped. from and to are not checked against kRoomWalkAreas.
void ZoneGraph::add_crossing(u8 from, u8 to, u16 x, u16 y) {
    size_t list = (static_cast<size_t>(from) * kRoomWalkAreas + to) * kRoomCrossingPoints * 2;
    for (u32 i = 0; i < kRoomCrossingPoints; ++i) {
        if (points_[list + 2 * i] != 0xFFFF) continue;
        points_[list + 2 * i] = x;
        points_[list + 2 * i + 1] = y;
        return;
    }
}

// Copies the areas in order into the from-to route from step 0; areas beyond kRoomRouteSteps are
// dropped.
void ZoneGraph::set_route(u8 from, u8 to, std::initializer_list<u8> areas) {
    size_t route = (static_cast<size_t>(from) * kRoomWalkAreas + to) * kRoomRouteSteps;
    u32 k = 0;
    for (u8 area : areas)
        if (k < kRoomRouteSteps) routes_[route + k++] = area;
}

// Writes every crossing slot as a u16, pair by pair in from-then-to order, empty 0xFFFF slots
// included, followed by the route bytes in the same order.
Bytes ZoneGraph::bytes() const {
    Bytes out;
    out.reserve(kRoomWaypointBytes + kRoomRouteBytes);
    for (u16 v : points_) put_u16(out, v);
    out.insert(out.end(), routes_.begin(), routes_.end());
    return out;
}

// Run-length codes the zone grid as a u8 value plus a u16 count per run. A run ends at a value
// change or at 65535 cells, so 200000 equal cells become counts 65535, 65535, 65535 and 3395. An
// empty grid gives no bytes.
Bytes build_zone_runs(const std::vector<u8>& zones) {
    Bytes out;
    for (size_t i = 0; i < zones.size();) {
        size_t n = 1;
        while (i + n < zones.size() && zones[i + n] == zones[i] && n < 65535) ++n;
        put_u8(out, zones[i]);
        put_u16(out, static_cast<u32>(n));
        i += n;
    }
    return out;
}

Bytes build_room_file(const RoomFilePlan& plan) {
    std::vector<Bytes> blocks;
    Bytes background;
    background.reserve(plan.background.size() * 2);
    // Block 0 is the background, one u16 per pixel in plan order.
    for (u16 v : plan.background) put_u16(background, v);
    blocks.push_back(std::move(background));
    // With zone data, a prebuilt zone_runs replaces the encoding of plan.zones. The four tables
    // follow in the order walk areas, hotspots, extras, light zones, 256 bytes each, since a zone
    // value is a u8.
    if (plan.has_zone_data) {
        blocks.push_back(plan.zone_runs ? *plan.zone_runs : build_zone_runs(plan.zones));
        Bytes tables;
        for (const u8* table : {plan.walk_areas, plan.hotspots, plan.extras, plan.light_zones})
            tables.insert(tables.end(), table, table + 256);
        blocks.push_back(std::move(tables));
        if (plan.has_zone_graph) blocks.push_back(plan.graph.bytes());
    }
    for (const Bytes& bank : plan.banks) blocks.push_back(bank);

    // table_entries can only add entries, never drop blocks; each extra entry gets size 0 and the
    // offset of the end of the data.
    u32 entries = static_cast<u32>(blocks.size());
    if (plan.table_entries > entries) entries = plan.table_entries;
    Bytes out, offsets, sizes;
    // Data starts after the u32 header and the two u32 tables: for 29 entries the first block sits
    // at 4 + 232 = 236. The header holds 4 * entries, the byte length of one table, 116 for 29.
    u32 position = 4 + 8 * entries;
    for (u32 i = 0; i < entries; ++i) {
        u32 size = i < blocks.size() ? static_cast<u32>(blocks[i].size()) : 0;
        put_u32(offsets, position);
        put_u32(sizes, size);
        position += size;
    }
    put_u32(out, 4 * entries);
    put_bytes(out, offsets);
    put_bytes(out, sizes);
    for (const Bytes& block : blocks) put_bytes(out, block);
    return out;
}

namespace {

// Zone values of the test room.
constexpr u8 kFloorLeft = 1;
constexpr u8 kFloorRight = 2;
constexpr u8 kDoor = 3;
constexpr u8 kBox = 4;
constexpr u8 kLitFloor = 5;
constexpr u8 kFigure = 6;
constexpr u8 kPassage = 7;

// Bank-indexed frame counts for the test room, nonzero only at even banks 6-22, 26 and 28; zero
// means the bank is not a sprite set.
const u16 kSetFrames[29] = {
    0, 0, 0, 0, 0, 0, 96, 0, 48, 0, 20, 0, 19, 0, 52, 0, 46, 0, 40, 0, 66, 0, 145, 0, 0, 0, 49, 0, 17,
};

// One opaque frame: a tile with its number, standing at (x, y).
SpriteFrame numbered_frame(u16 x, u16 y, u32 number, u16 fill) {
    // The frame size comes from the tile itself: 14 opaque runs of 40 pixels.
    Picture tile(40, 14, fill);
    tile.frame_rect(0, 0, 40, 14, rgb565(255, 255, 255));
    tile.text(4, 4, std::to_string(number), rgb565(0, 0, 0));
    SpriteFrame frame;
    frame.x = x;
    frame.width = static_cast<u16>(tile.width);
    frame.top = y;
    frame.last_row = static_cast<u16>(y + tile.height - 1);
    for (int r = 0; r < tile.height; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < tile.width; ++c) run.colours.push_back(tile.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

// A blended frame: a round glow whose strength follows the frame number.
SpriteFrame glow_frame(u16 x, u16 y, u32 number, u32 frames) {
    const int radius = 16;
    // Strength rises from 0 to 255 over the first half of the frames and falls back. With 96
    // frames, frame 24 gives 127, frame 48 gives 255, and frame 72 gives phase 382 and strength
    // 128. frames must be nonzero.
    u32 phase = number * 2 * 255 / frames;
    u32 strength = phase > 255 ? 510 - phase : phase;
    SpriteFrame frame;
    frame.x = x;
    frame.width = 2 * radius;
    frame.top = y;
    frame.last_row = static_cast<u16>(y + 2 * radius - 1);
    for (int r = 0; r < 2 * radius; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        // Kind 1 runs carry one alpha per pixel next to the colours; the colour is the same
        // everywhere and only alpha varies.
        run.kind = 1;
        for (int c = 0; c < 2 * radius; ++c) {
            int dx = c - radius, dy = r - radius;
            int d2 = dx * dx + dy * dy;
            // Alpha falls from full strength at the centre to 0 at the radius: (256 - d2) *
            // strength / 256, and 0 for d2 >= 256, so the corners of the 32 x 32 square stay
            // clear.
            u32 alpha = d2 >= radius * radius ? 0 : (radius * radius - d2) * strength / (radius * radius);
            run.colours.push_back(rgb565(255, 230, 120));
            run.alphas.push_back(static_cast<u8>(alpha));
        }
        frame.runs.push_back(run);
    }
    return frame;
}

Bytes numbered_set(u8 bank, u16 frames) {
    std::vector<SpriteFrame> list;
    // Sets stand side by side 60 columns apart from x 60 at bank 6 (bank 28 at 1380), on row 150
    // for banks divisible by 4 and row 250 otherwise. Bank 6 alone uses glow frames that step 0-7
    // columns right of x 700 in a cycle of 8.
    u16 x = static_cast<u16>(60 + (bank - 6) * 60);
    u16 y = static_cast<u16>(bank % 4 == 0 ? 150 : 250);
    u16 fill = rgb565(40 + bank * 8, 120, 220 - bank * 6);
    for (u32 f = 0; f < frames; ++f) {
        if (bank == 6)
            list.push_back(glow_frame(static_cast<u16>(700 + f % 8), 120, f, frames));
        else
            list.push_back(numbered_frame(x, y, f, fill));
    }
    return build_sprite_set(list);
}

// An opaque patch of the floor: a run list of rows.
Bytes floor_patch(u16 x, u16 y, u16 w, u16 h, u16 colour) {
    std::vector<SpriteRun> runs;
    for (u16 r = 0; r < h; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        run.colours.assign(w, colour);
        runs.push_back(run);
    }
    return build_run_list(runs);
}

}  // namespace

u16 test_room_frames(u8 bank) { return bank <= kTestRoomLastBank ? kSetFrames[bank] : 0; }

RoomFilePlan test_room_plan() {
    RoomFilePlan plan;
    const int w = kTestRoomWidth, h = kTestRoomHeight;
    plan.width = kTestRoomWidth;
    plan.height = kTestRoomHeight;

    Picture picture(w, h);
    picture.gradient(0x30405A, 0x8A7A60);
    picture.fill_rect(0, 445, w, h - 445, rgb565(110, 90, 70));
    for (int x = 0; x < w; x += 100) {
        picture.fill_rect(x, 0, 1, 445, rgb565(200, 200, 210));
        picture.text(x + 4, 430, std::to_string(x), rgb565(255, 255, 255));
    }
    picture.text(80, 40, "ROOM A10 - FORGED TEST ROOM", rgb565(255, 255, 255), 3);
    picture.fill_rect(1500, 200, 100, 245, rgb565(90, 60, 40));
    picture.text(1520, 300, "DOOR", rgb565(255, 255, 255), 2);
    picture.fill_rect(300, 480, 100, 61, rgb565(150, 110, 60));
    picture.text(326, 505, "BOX", rgb565(0, 0, 0), 2);
    plan.background = picture.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, u8 zone) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
    };
    // Later fills overwrite: the lit floor takes x 1000-1199 out of the right floor, and the box
    // takes rows 480-540 out of the left floor.
    fill(0, 445, 843, 599, kFloorLeft);
    fill(844, 445, w - 1, 599, kFloorRight);
    fill(1000, 445, 1199, 599, kLitFloor);
    fill(1500, 200, 1599, 444, kDoor);
    fill(300, 480, 399, 540, kBox);
    // The box zone counts as walk area 1 and the lit floor as walk area 2, so each stays part of
    // the floor it cuts into; the plain right floor gets no light zone here.
    plan.walk_areas[kFloorLeft] = 1;
    plan.walk_areas[kBox] = 1;
    plan.walk_areas[kFloorRight] = 2;
    plan.walk_areas[kLitFloor] = 2;
    plan.hotspots[kDoor] = 1;
    plan.hotspots[kBox] = 2;
    plan.extras[kDoor] = 7;
    plan.light_zones[kFloorLeft] = 1;
    plan.light_zones[kBox] = 1;
    plan.light_zones[kLitFloor] = 2;

    // Two crossings each way, at rows 480 and 560, on the last left column 843 and the first right
    // column 844.
    plan.graph.add_crossing(1, 2, 843, 480);
    plan.graph.add_crossing(1, 2, 843, 560);
    plan.graph.add_crossing(2, 1, 844, 480);
    plan.graph.add_crossing(2, 1, 844, 560);
    plan.graph.set_route(1, 2, {2});
    plan.graph.set_route(2, 1, {1});

    for (u8 bank = 4; bank <= kTestRoomLastBank; ++bank) {
        Bytes data;
        if (bank == 4) {
            // The box stands in front of the player: its rows, with soft edges.
            std::vector<OccluderRun> runs;
            // For each of the box's rows 480-540: a 4-pixel run at x 296 with third field 1 and
            // rising values 64-240, then a plain 100-pixel run over the box's columns 300-399.
            for (u16 y = 480; y <= 540; ++y) {
                runs.push_back({296, y, 1, 4, {64, 128, 192, 240}});
                runs.push_back({300, y, 0, 100, {}});
            }
            data = build_occluder_list(runs);
        } else if (bank == 5) {
            data = floor_patch(141, 20, 200, 12, rgb565(60, 80, 120));
        } else if (bank == 24) {
            // Banks 24 and 25 use rgb565(110, 90, 70), the colour the floor is painted with.
            data = floor_patch(500, 560, 120, 20, rgb565(110, 90, 70));
        } else if (bank == 25) {
            data = floor_patch(1300, 570, 40, 10, rgb565(110, 90, 70));
        } else if (kSetFrames[bank]) {
            data = numbered_set(bank, kSetFrames[bank]);
        } else {
            std::string text = "DATA BLOCK " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // No table_entries is set, so the file has exactly as many entries as blocks.
    return plan;
}

RoomFilePlan demo_room_plan() {
    // Starts from the whole test room, zones, tables, graph and banks included, and changes only
    // what follows.
    RoomFilePlan plan = test_room_plan();
    const int w = kTestRoomWidth;
    Picture picture(w, kTestRoomHeight);
    picture.pixels = plan.background;
    // The test room's title is covered row by row with the wall's own
    // gradient, and the wall's lines drawn again over it.
    for (int y = 40; y <= 60; ++y) picture.fill_rect(80, y, 1000, 1, plan.background[static_cast<size_t>(y) * w + 60]);
    for (int x = 100; x < 1080; x += 100) picture.fill_rect(x, 40, 1, 21, rgb565(200, 200, 210));
    picture.text(80, 40, "DEMO ROOM 8100", rgb565(255, 255, 255), 3);
    picture.fill_rect(560, 180, 100, 261, rgb565(70, 80, 60));
    picture.fill_rect(585, 190, 50, 50, rgb565(200, 170, 140));
    picture.text(574, 300, "FIGURE", rgb565(255, 255, 255), 2);
    picture.fill_rect(0, 200, 80, 245, rgb565(20, 20, 30));
    picture.text(4, 300, "PASS", rgb565(255, 255, 255), 2);
    plan.background = picture.pixels;
    // The figure and the passage lie above floor row 445, in cells the test room left at zone 0.
    // They get hotspots 3 and 4, and no walk area is set for them here.
    for (int y = 180; y <= 440; ++y)
        for (int x = 560; x <= 659; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kFigure;
    for (int y = 200; y <= 444; ++y)
        for (int x = 0; x <= 79; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kPassage;
    plan.hotspots[kFigure] = 3;
    plan.hotspots[kPassage] = 4;
    // Footstep surfaces: 1 on the left floor and the box, 2 on the right.
    plan.extras[kFloorLeft] = 1;
    plan.extras[kBox] = 1;
    plan.extras[kFloorRight] = 2;
    plan.extras[kLitFloor] = 2;
    // The demo screen, shelf and lever are added, in this order, after the room's own zones and
    // tables are final.
    add_demo_screen(plan);
    add_demo_shelf(plan);
    add_demo_lever(plan);
    return plan;
}

}  // namespace forge
