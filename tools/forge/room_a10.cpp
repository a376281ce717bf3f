/*
 * Builds room A10's file plan and its phrase lines. room_a10_plan starts from the test room's plan
 * and repaints its background. It then rewrites the zone map from scratch, clears and refills the
 * per-zone tables (walk area, light zone, extras, hotspot), replaces the walk graph and overrides
 * three banks with floor_patch run lists. add_room_a10_phrases first drops every section-110 line
 * and then appends generated lines, so calling it twice still leaves a single set.
 */
#include "tools/forge/room_a10.h"

#include <algorithm>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

// Zone values.
constexpr u8 kFloorZones = 1;  // 1-4: the floor in light zones 1-4
constexpr u8 kWayOutZone = 10;
constexpr u8 kCockpitDoorZone = 11;
constexpr u8 kCompartmentZone = 12;
constexpr u8 kBoxesZone = 13;
constexpr u8 kShardZone = 14;
constexpr u8 kFloorThingsZone = 15;
constexpr u8 kTailZone = 16;
constexpr u8 kRingZone = 17;
constexpr u8 kStripZone = 18;

// Row where the floor begins: the picture's floor, its column labels and the four floor zones all
// start here.
constexpr u16 kFloorTop = 276;

// Builds one run per row, each w pixels of a single colour starting at column x. Drawn in the
// floor colour, it paints over whatever the background shows in that rectangle.
Bytes floor_patch(int x, int y, int w, int h, u16 colour) {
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

RoomFilePlan room_a10_plan() {
    // The test room's banks fit the cabin's frame counts.
    RoomFilePlan plan = test_room_plan();
    const int w = kTestRoomWidth, h = kTestRoomHeight;
    const u16 floor = rgb565(96, 84, 70);

    Picture p(w, h);
    p.gradient(0x3A4A5A, 0x5A5048);
    p.fill_rect(0, kFloorTop, w, h - kFloorTop, floor);
    for (int x = 0; x < w; x += 100) p.text(x + 4, kFloorTop + 4, std::to_string(x), rgb565(200, 200, 200));
    p.text(300, 20, "ROOM A10 - THE CABIN", rgb565(255, 255, 255), 3);
    p.fill_rect(900, 300, 100, 141, rgb565(140, 200, 230));
    p.text(910, 360, "OUT", rgb565(0, 0, 0), 2);
    p.fill_rect(180, 100, 100, 176, rgb565(80, 70, 60));
    p.text(186, 180, "COCKPIT", rgb565(255, 255, 255), 1);
    p.fill_rect(520, 300, 160, 81, rgb565(110, 100, 90));
    p.text(530, 330, "COMPARTMENT", rgb565(255, 255, 255), 1);
    p.fill_rect(1170, 420, 120, 101, rgb565(170, 130, 80));
    p.text(1190, 460, "BOXES", rgb565(0, 0, 0), 2);
    p.fill_rect(1085, 415, 40, 31, rgb565(200, 240, 255));  // the shard, covered by bank 25
    p.fill_rect(450, 330, 70, 41, rgb565(180, 60, 60));     // the things, covered by bank 24
    p.fill_rect(1600, 440, 88, 160, rgb565(70, 70, 80));
    p.text(1610, 500, "TAIL", rgb565(255, 255, 255), 2);
    plan.background = p.pixels;

    // Every zone starts at 0, and later fills overwrite earlier ones, so the order of the calls
    // below decides which zone owns overlapping pixels.
    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, u8 zone) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
    };
    // Four floor strips of 422 columns from row 276, the last one running to the right edge; for
    // example column 500 gives k 1, so zone 2 and, below, light zone 2.
    for (u8 k = 0; k < 4; ++k) fill(k * 422, kFloorTop, k == 3 ? w - 1 : k * 422 + 421, h - 1, kFloorZones + k);
    fill(900, 300, 999, 440, kWayOutZone);
    fill(180, 100, 279, 275, kCockpitDoorZone);
    fill(520, 300, 679, 380, kCompartmentZone);
    fill(1170, 420, 1289, 520, kBoxesZone);
    // The ring is filled before the shard, so the shard's fill overwrites the ring's middle and
    // leaves zone 17 as a frame around zone 14; the strip lies just right of the ring at columns
    // 1140-1149.
    fill(1070, 405, 1139, 455, kRingZone);
    fill(1140, 405, 1149, 455, kStripZone);
    fill(1085, 415, 1124, 445, kShardZone);
    fill(450, 330, 519, 370, kFloorThingsZone);
    // The tail is filled last, so it takes the floor pixels from column 1600 and row 440 down away
    // from floor zone 4.
    fill(1600, 440, w - 1, h - 1, kTailZone);

    // Clears every table inherited from the test room, so any zone not set below is neither
    // walkable nor a hotspot.
    std::fill(std::begin(plan.walk_areas), std::end(plan.walk_areas), u8{0});
    std::fill(std::begin(plan.hotspots), std::end(plan.hotspots), u8{0});
    std::fill(std::begin(plan.extras), std::end(plan.extras), u8{0});
    std::fill(std::begin(plan.light_zones), std::end(plan.light_zones), u8{0});
    for (u8 k = 0; k < 4; ++k) {
        plan.walk_areas[kFloorZones + k] = 1;
        plan.light_zones[kFloorZones + k] = static_cast<u8>(k + 1);
        plan.extras[kFloorZones + k] = 1;
    }
    // The tail zone is part of walk area 1 and uses light zone 4, the same as the floor strip it
    // cuts into.
    plan.walk_areas[kTailZone] = 1;
    plan.light_zones[kTailZone] = 4;
    // Ring, strip and shard are walk areas 5, 6 and 7, all in light zone 3; of the three, only the
    // shard zone also gets a hotspot.
    plan.walk_areas[kRingZone] = 5;
    plan.walk_areas[kStripZone] = 6;
    plan.walk_areas[kShardZone] = 7;
    plan.light_zones[kRingZone] = plan.light_zones[kStripZone] = plan.light_zones[kShardZone] = 3;
    plan.hotspots[kWayOutZone] = 1;
    plan.hotspots[kCockpitDoorZone] = 2;
    plan.hotspots[kCompartmentZone] = 3;
    plan.hotspots[kBoxesZone] = 4;
    plan.hotspots[kShardZone] = 5;
    plan.hotspots[kFloorThingsZone] = 6;
    plan.hotspots[kTailZone] = 7;

    // Each pair of crossings sits one pixel apart across a border: 1 to 5 at column 1069, just
    // left of the ring, and at row 456, just below it; 5 back to 1 at 1070 and 455; 5 to 7 at row
    // 446, just below the shard.
    plan.graph = ZoneGraph();
    plan.graph.add_crossing(1, 5, 1069, 430);
    plan.graph.add_crossing(1, 5, 1105, 456);
    plan.graph.add_crossing(5, 1, 1070, 430);
    plan.graph.add_crossing(5, 1, 1105, 455);
    plan.graph.add_crossing(5, 7, 1105, 446);
    plan.graph.add_crossing(7, 5, 1105, 445);
    plan.graph.add_crossing(1, 6, 1145, 456);
    plan.graph.add_crossing(6, 1, 1145, 455);
    // Area 6, the strip, only has crossings with area 1, so every route between 6 and areas 5 or 7
    // passes through 1.
    plan.graph.set_route(1, 5, {5});
    plan.graph.set_route(5, 1, {1});
    plan.graph.set_route(5, 7, {7});
    plan.graph.set_route(7, 5, {5});
    plan.graph.set_route(1, 7, {5, 7});
    plan.graph.set_route(7, 1, {5, 1});
    plan.graph.set_route(1, 6, {6});
    plan.graph.set_route(6, 1, {1});
    plan.graph.set_route(5, 6, {1, 6});
    plan.graph.set_route(6, 5, {1, 5});
    plan.graph.set_route(6, 7, {1, 5, 7});
    plan.graph.set_route(7, 6, {5, 1, 6});

    // Bank 5, the strip, is drawn at 141 - scroll / 4: its runs start at x 0.
    plan.banks[5 - 4] = floor_patch(0, 60, 240, 10, rgb565(60, 80, 120));
    // Banks 24 and 25 repaint exactly the rectangles drawn for the floor things and the shard,
    // using the floor colour.
    plan.banks[24 - 4] = floor_patch(450, 330, 70, 41, floor);
    plan.banks[25 - 4] = floor_patch(1085, 415, 40, 31, floor);
    return plan;
}

void add_room_a10_phrases(std::vector<PhraseLine>& lines) {
    // Section 110 ids are 11000000 + phrase x 1000 + variant x 10, so phrase 13 variant 7 gives
    // 11013070; the erase removes that whole section range first.
    auto id = [](u16 phrase, u8 variant) { return static_cast<i32>(11000000 + phrase * 1000 + variant * 10); };
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const PhraseLine& l) { return l.id >= 11000000 && l.id < 11100000; }),
                lines.end());
    // Phrase, variant count (the room's lines: 0/0-0/5, 1/0-1/1, ...).
    const u8 variants[18] = {6, 2, 2, 3, 6, 3, 6, 1, 2, 4, 3, 3, 2, 8, 1, 2, 1, 2};
    // The table adds 57 lines in all.
    for (u16 phrase = 0; phrase < 18; ++phrase)
        for (u8 v = 0; v < variants[phrase]; ++v)
            lines.push_back({id(phrase, v), "In der Kabine, Satz " + std::to_string(phrase) + "/" + std::to_string(v) +
                                                ": ich h\xf6re das Brummen der Motoren."});
}

}  // namespace forge
