/*
 * Builds room A11, the two-level jungle: a background picture, a zone map whose values index the
 * walk-area, light-zone, extras and hotspot tables, a walk graph, and banks 4-33 followed by an
 * empty block. bank_bytes chooses each bank's content: a sprite set sized by kSetFrames and placed
 * by kSetPlaces, an occluder list, single-colour patches, or a text block. write_room_a11
 * serializes the plan into RESOURCE.A11. add_room_a11_phrases adds the section's lines but never
 * replaces lines that are already present.
 */
#include "tools/forge/room_a11.h"

#include <algorithm>
#include <utility>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

constexpr int kWidth = 1644;
constexpr int kHeight = 1000;
// Banks run from 4 through 33, and the plan appends one empty block after them.
constexpr u8 kLastBank = 33;

// Frames of the sprite sets, as many as the room's sequences draw.
constexpr std::pair<u8, u16> kSetFrames[] = {
    {8, 71},  {10, 62}, {12, 16}, {16, 91}, {18, 134}, {20, 94},
    {22, 40}, {24, 19}, {26, 52}, {28, 101}, {30, 52},
};
// Where each set's frames stand (the sequence's place in the room).
struct Place {
    u8 bank;
    u16 x, y;
};
// Top-left corner of each set's frames; a bank missing here falls back to (100, 100) in
// sprite_set.
constexpr Place kSetPlaces[] = {
    {8, 300, 780},  {10, 780, 380}, {12, 600, 520}, {16, 20, 880},  {18, 860, 880}, {20, 650, 860},
    {22, 150, 840}, {24, 790, 390}, {26, 250, 800}, {28, 300, 820}, {30, 700, 560},
};

// One opaque frame of a set: a block with the bank and the frame number.
SpriteFrame numbered_block(u16 x, u16 y, u8 bank, u32 number, u16 fill) {
    // Each frame is a 44 x 30 tile with a white border, the bank in yellow and the frame number in
    // black, stored as one run per tile row, so last_row is y + 29.
    Picture tile(44, 30, fill);
    tile.frame_rect(0, 0, 44, 30, rgb565(255, 255, 255));
    tile.text(3, 4, std::to_string(bank), rgb565(255, 255, 0));
    tile.text(3, 17, std::to_string(number), rgb565(0, 0, 0));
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

Bytes sprite_set(u8 bank, u16 frames) {
    // Default place for a bank with no entry in kSetPlaces; the loop keeps the last matching
    // entry.
    Place place{bank, 100, 100};
    for (const Place& p : kSetPlaces)
        if (p.bank == bank) place = p;
    std::vector<SpriteFrame> list;
    // Each set gets its own fill colour; for example bank 20 gives rgb565(160, 160, 120).
    const u16 fill = rgb565(60 + bank * 5, 160, 200 - bank * 4);
    for (u32 f = 0; f < frames; ++f) {
        // The running lemur crosses the picture; the glasses lie small on the ground.
        u16 x = bank == 16 ? static_cast<u16>(place.x + f * 5) : place.x;
        // Only frame 0 of bank 18 stands elsewhere, at (887, 930) in a pale colour; its other 133
        // frames use the set's place.
        if (bank == 18 && f == 0) {
            list.push_back(numbered_block(887, 930, bank, f, rgb565(230, 230, 250)));
            continue;
        }
        list.push_back(numbered_block(x, place.y, bank, f, fill));
    }
    return build_sprite_set(list);
}

// Rectangles of one colour as a run list.
struct Rect {
    u16 x, y, w, h;
};
// Emits one run per row of every rectangle, in the order given, all in the same colour.
Bytes patches(const std::vector<Rect>& rects, u16 colour) {
    std::vector<SpriteRun> runs;
    for (const Rect& r : rects)
        for (u16 row = 0; row < r.h; ++row) {
            SpriteRun run;
            run.x = r.x;
            run.y = static_cast<u16>(r.y + row);
            run.colours.assign(r.w, colour);
            runs.push_back(run);
        }
    return build_run_list(runs);
}

// Emits one occluder run per row: h rows, each w wide, starting at (x, y), with the third field 0
// and the last one empty.
Bytes occluders(u16 x, u16 y, u16 w, u16 h) {
    std::vector<OccluderRun> runs;
    for (u16 row = 0; row < h; ++row) runs.push_back({x, static_cast<u16>(y + row), 0, w, {}});
    return build_occluder_list(runs);
}

// Sprite sets are checked first, so a bank listed in kSetFrames never reaches the switch. Banks
// that are neither in the table nor in the switch (the odd banks 9-31 except 15) become a text
// block naming the bank.
Bytes bank_bytes(u8 bank) {
    for (const auto& [set, frames] : kSetFrames)
        if (set == bank) return sprite_set(bank, frames);
    switch (bank) {
        case 4: return occluders(420, 930, 50, 70);   // a bush in front of the lower floor
        case 15: return occluders(1200, 470, 60, 30);  // a stone on the upper path
        // The parallax layers: distant canopy, middle leaves, vines, near leaves.
        case 5: return patches({{120, 400, 300, 20}, {700, 405, 260, 18}, {1200, 400, 300, 22}}, rgb565(30, 70, 40));
        case 6: return patches({{200, 560, 120, 24}, {650, 570, 140, 20}, {1100, 565, 160, 22}}, rgb565(40, 100, 50));
        case 14:
            return patches({{180, 400, 10, 140}, {520, 400, 10, 110}, {880, 400, 10, 160}, {1240, 400, 10, 120}},
                           rgb565(20, 90, 30));
        case 7:
            return patches({{150, 960, 90, 40}, {560, 950, 110, 50}, {980, 965, 100, 35}, {300, 560, 90, 40}},
                           rgb565(10, 60, 20));
        // The lemur's two pictures.
        case 32: return patches({{330, 850, 40, 36}}, rgb565(150, 110, 70));
        case 33: return patches({{330, 850, 40, 36}, {370, 840, 16, 16}}, rgb565(120, 80, 50));
        default: {
            std::string text = "A11 DATA BLOCK " + std::to_string(bank);
            return Bytes(text.begin(), text.end());
        }
    }
}

Picture jungle_picture() {
    Picture p(kWidth, kHeight);
    p.gradient(0x2A5A3A, 0x1A3020);
    // The upper path and the lower clearing.
    p.fill_rect(700, 400, kWidth - 700, 100, rgb565(120, 100, 60));
    p.fill_rect(0, 850, 961, 150, rgb565(100, 90, 50));
    // The quicksand, the rock, the fallen tree, the ledge, the lemur's place.
    p.fill_rect(620, 880, 200, 70, rgb565(150, 130, 80));
    p.text(640, 900, "TREIBSAND", rgb565(255, 255, 255), 2);
    p.fill_rect(250, 620, 140, 240, rgb565(120, 120, 125));
    p.text(262, 700, "FELSEN", rgb565(255, 255, 255), 2);
    p.fill_rect(480, 690, 200, 30, rgb565(90, 60, 30));
    p.text(490, 698, "BAUM", rgb565(255, 255, 255), 2);
    p.fill_rect(900, 690, 120, 20, rgb565(110, 110, 110));
    p.text(905, 670, "VORSPRUNG", rgb565(255, 255, 255), 1);
    p.frame_rect(320, 860, 60, 40, rgb565(220, 200, 120));
    p.text(300, 905, "LEMUR", rgb565(255, 255, 255), 1);
    // The ways: down from the upper path, back into the jungle, on to its end.
    p.fill_rect(760, 440, 40, 120, rgb565(140, 110, 70));
    p.text(700, 520, "WEG NACH UNTEN", rgb565(255, 255, 255), 2);
    p.text(10, 820, "DSCHUNGEL", rgb565(255, 255, 255), 2);
    p.text(1440, 360, "ENDE DES DSCHUNGELS", rgb565(255, 255, 255), 1);
    p.text(120, 200, "A11 OBERE EBENE", rgb565(255, 255, 255), 3);
    p.text(120, 980, "A11 UNTERE EBENE", rgb565(255, 255, 255), 1);
    for (int x = 0; x < kWidth; x += 100) p.text(x + 2, 2, std::to_string(x), rgb565(200, 200, 200));
    return p;
}

}  // namespace

// Linear lookup in kSetFrames; for example bank 28 gives 101 and bank 9 gives 0.
u16 room_a11_frames(u8 bank) {
    for (const auto& [set, frames] : kSetFrames)
        if (set == bank) return frames;
    return 0;
}

RoomFilePlan room_a11_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.background = jungle_picture().pixels;
    // Every zone starts at 0; the floors and the bands filled below never overlap each other.
    plan.zones.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, u8 zone) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * kWidth + x] = zone;
    };
    // The floors: walk areas and light zones by strip.
    for (int x = 0; x <= 960; ++x) fill(x, 850, x, 999, static_cast<u8>(kA11LowerFloorZone + std::min(x / 160, 5)));
    // Fills the upper floor from x 700 in strips of 315 columns: zone 20 for 700-1014, 21 for
    // 1015-1329 and 22 for 1330-1643.
    for (int x = 700; x < kWidth; ++x)
        fill(x, 400, x, 499, static_cast<u8>(kA11UpperFloorZone + std::min((x - 700) / 315, 2)));
    for (u8 k = 0; k < 6; ++k) {
        // Pairs of lower strips share a walk area (zones 10-11 form area 1 at x 0-319, 12-13 area
        // 2, 14-15 area 3), while each strip keeps its own light zone 1-6.
        plan.walk_areas[kA11LowerFloorZone + k] = static_cast<u8>(1 + k / 2);
        plan.light_zones[kA11LowerFloorZone + k] = static_cast<u8>(1 + k);
        plan.extras[kA11LowerFloorZone + k] = 1;
    }
    for (u8 k = 0; k < 3; ++k) {
        // Each upper strip is its own walk area 4-6 with light zone 7-9 and extras 2, against
        // extras 1 on the lower level.
        plan.walk_areas[kA11UpperFloorZone + k] = static_cast<u8>(4 + k);
        plan.light_zones[kA11UpperFloorZone + k] = static_cast<u8>(7 + k);
        plan.extras[kA11UpperFloorZone + k] = 2;
    }
    // The hotspot bands.
    struct Band {
        int first_row;
        u8 hotspot;
    };
    const Band bands[] = {{100, 4}, {130, 5}, {500, 1}, {530, 11}, {600, 2},
                         {630, 3}, {660, 6}, {690, 7}, {720, 8},  {750, 9}};
    for (u8 i = 0; i < 10; ++i) {
        // Each band spans 30 rows across the full width as zone 40 + i, and its hotspot comes from
        // the table, so zone 42 (rows 500-529) is hotspot 1.
        fill(0, bands[i].first_row, kWidth - 1, bands[i].first_row + 29, static_cast<u8>(kA11BandZone + i));
        plan.hotspots[kA11BandZone + i] = bands[i].hotspot;
    }
    // The graph: areas 1-3 below, 4-6 above, each level a row of areas.
    auto join = [&](u8 a, u8 b, u16 last_x_of_a, u16 row1, u16 row2) {
        plan.graph.add_crossing(a, b, last_x_of_a, row1);
        plan.graph.add_crossing(a, b, last_x_of_a, row2);
        plan.graph.add_crossing(b, a, static_cast<u16>(last_x_of_a + 1), row1);
        plan.graph.add_crossing(b, a, static_cast<u16>(last_x_of_a + 1), row2);
    };
    // The borders match the strips: 319/320 and 639/640 on the lower floor at rows 880 and 960,
    // 1014/1015 and 1329/1330 on the upper floor at rows 420 and 480. No crossing joins the two
    // levels.
    join(1, 2, 319, 880, 960);
    join(2, 3, 639, 880, 960);
    join(4, 5, 1014, 420, 480);
    join(5, 6, 1329, 420, 480);
    // On each level, neighbouring areas route directly and the two end areas route through the
    // middle one.
    for (u8 base : {1, 4}) {
        const u8 a = base, b = static_cast<u8>(base + 1), c = static_cast<u8>(base + 2);
        plan.graph.set_route(a, b, {b});
        plan.graph.set_route(b, a, {a});
        plan.graph.set_route(b, c, {c});
        plan.graph.set_route(c, b, {b});
        plan.graph.set_route(a, c, {b, c});
        plan.graph.set_route(c, a, {b, a});
    }
    // banks[0] holds bank 4, so bank n sits at index n - 4.
    for (u8 bank = 4; bank <= kLastBank; ++bank) plan.banks.push_back(bank_bytes(bank));
    plan.banks.push_back({});  // block 34 empty: the banks end
    return plan;
}

bool write_room_a11(const std::string& folder, std::string* error) {
    const std::string path = folder + "/RESOURCE/RESOURCE.A11";
    // Serializes the plan and writes it; error is filled only when the write fails, with a message
    // naming the path.
    if (write_file(path, build_room_file(room_a11_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

void add_room_a11_phrases(std::vector<PhraseLine>& lines) {
    // The highest variant of each phrase; phrase 0 has no variant 5.
    constexpr u8 kLast[] = {7, 15, 3, 3, 1, 0, 1, 1, 5, 3, 2, 1, 1, 1, 0, 1, 2, 3, 0, 0, 14};
    constexpr i32 kSection = 111;
    // sizeof kLast equals its 21 entries because each entry is one byte; with 0/5 skipped, at most
    // 84 lines are added.
    for (u16 phrase = 0; phrase < sizeof kLast; ++phrase)
        for (u8 variant = 0; variant <= kLast[phrase]; ++variant) {
            if (phrase == 0 && variant == 5) continue;
            // For example phrase 20 variant 14 gives 11100000 + 20000 + 140 = 11120140.
            const i32 id = kSection * 100000 + phrase * 1000 + variant * 10;
            // An id already in the list is kept and not added again, so lines given earlier take
            // precedence over these.
            if (std::any_of(lines.begin(), lines.end(), [&](const PhraseLine& l) { return l.id == id; })) continue;
            lines.push_back({id, "Dschungel " + std::to_string(phrase) + "-" + std::to_string(variant) +
                                     ": Hier ist es schw\xfcl und laut."});
        }
}

}  // namespace forge
