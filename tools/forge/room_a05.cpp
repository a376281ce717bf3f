/*
 * Builds the forged beach room as one RoomFilePlan and writes it to disk. room_a05_plan paints the
 * background, fills a row-major zone map, wires the walk graph between six side-by-side areas, and
 * emits banks 4-31 in order. Those banks are occluder lists, foreground strips, sprite sets sized
 * by kFrames and placed by place_of, or plain text blocks. write_room_a05 passes that plan through
 * build_room_file. room_a05_frames and room_a05_band_row read the same tables and constants, so
 * other tools agree with the file that was built.
 */
#include "tools/forge/room_a05.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// Zone values: the floor's areas 1-6 as 1-6; the bands 11-20.
constexpr u8 kBandZone = 11;

// The frames every sprite set must hold for the room's sequences.
constexpr u16 kFrames[kRoomA05LastBank + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    24,  // 9 stepping into the seaplane
    0,
    15,  // 11 climbing out
    0, 0,
    29,  // 14 the bow compartment
    0,
    22,  // 16 the second figure
    0,
    87,  // 18 the magnifier (86: standing)
    0,
    138,  // 20 the key at the magnifier
    0,
    26,  // 22 object 2 falling (24: lying)
    0,
    51,  // 24 the binoculars
    0,
    143,  // 26 the first figure
    0,
    8,  // 28 the hatch (0 open, 7 shut)
    0,
    24,  // 30 looking up the tree
    0,
};

// Where a set's frames stand in the room.
struct Place {
    u16 x, y;
};
// Each bank with a nonzero count in kFrames has its own case, so sprite_set never reaches the
// default. Bank 22 moves down 11 rows a frame: frame 3 stands at y 183.
Place place_of(u8 bank, u32 frame) {
    switch (bank) {
        case 9: case 11: return {680, 350};
        case 14: return {935, 275};
        case 16: return {620, 380};
        case 18: return {1380, 360};
        case 20: return {1400, 340};
        case 22: return {590, static_cast<u16>(150 + frame * 11)};
        case 24: case 30: return {570, 360};
        case 26: return {560, 380};
        case 28: return {935, 300};
        default: return {100, 100};
    }
}

// Paints a 40 x 14 labelled tile, then turns each of its 14 rows into one 40-colour run at (x, y +
// r), so last_row is y + 13.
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

Bytes sprite_set(u8 bank) {
    std::vector<SpriteFrame> frames;
    // The tint shifts with the bank so sets look different. Bank 9 gives red 114 and blue 185;
    // bank 31 stays within u8 at 246 and 75.
    u16 fill = rgb565(static_cast<u8>(60 + bank * 6), 160, static_cast<u8>(230 - bank * 5));
    for (u32 f = 0; f < kFrames[bank]; ++f) {
        Place p = place_of(bank, f);
        // The label is "bank:frame", for example "22:3", so any drawn frame can be identified on
        // screen.
        frames.push_back(tile(p.x, p.y, std::to_string(bank) + ":" + std::to_string(f), fill));
    }
    return build_sprite_set(frames);
}

// A strip of the foreground at the bottom of the picture.
Bytes strip(u16 x, u16 width, u16 colour) {
    std::vector<SpriteRun> runs;
    // Covers rows 585 to 599, the last 15 rows of the room, one run per row.
    for (u16 y = 585; y < kRoomA05Height; ++y) {
        SpriteRun run;
        run.x = x;
        run.y = y;
        run.colours.assign(width, colour);
        runs.push_back(run);
    }
    return build_run_list(runs);
}

Bytes occluders(u16 x, u16 y, u16 width, u16 rows) {
    std::vector<OccluderRun> runs;
    // Emits one occluder run per row, starting at row y, each spanning width columns from x.
    for (u16 r = 0; r < rows; ++r) runs.push_back({x, static_cast<u16>(y + r), 0, width, {}});
    return build_occluder_list(runs);
}

// Folds the six areas into four light zones: 1 goes to 1, 2 and 4 go to 2, 5 and 6 go to 3, and 3
// goes to 4.
u8 light_zone_of(u8 area) {
    switch (area) {
        case 1: return 1;
        case 4: case 2: return 2;
        case 5: case 6: return 3;
        default: return 4;
    }
}

}  // namespace

// Banks past 31 return 0 rather than reading beyond kFrames.
u16 room_a05_frames(u8 bank) { return bank <= kRoomA05LastBank ? kFrames[bank] : 0; }

// Looks the hotspot up by band position. Hotspot 10 is band 4, which gives 20 + 4 * 30 + 15 = 155.
// A hotspot with no band gives 0.
u16 room_a05_band_row(u8 hotspot) {
    for (u16 k = 0; k < 10; ++k)
        if (kRoomA05Bands[k] == hotspot) return static_cast<u16>(kRoomA05BandTop + k * kRoomA05BandRows + 15);
    return 0;
}

RoomFilePlan room_a05_plan() {
    RoomFilePlan plan;
    const int w = kRoomA05Width, h = kRoomA05Height;
    plan.width = kRoomA05Width;
    plan.height = kRoomA05Height;
    Picture picture(w, h);
    picture.gradient(0x4A7AB0, 0xB0D0E0);
    picture.fill_rect(0, kRoomA05FloorTop, w, h - kRoomA05FloorTop, rgb565(220, 200, 140));
    // The names follow the order of kRoomA05Bands, so each label pairs the hotspot number with its
    // band.
    static const char* const kBandNames[10] = {"DOOR", "JUNGLE LEFT", "JUNGLE RIGHT", "TREE TOP", "BEAM OR TREE",
                                               "WING", "HATCH", "BEAM", "MAGNIFIER", "MAGNIFIER 2"};
    for (int k = 0; k < 10; ++k) {
        int top = kRoomA05BandTop + k * kRoomA05BandRows;
        picture.fill_rect(0, top, w, 1, rgb565(255, 255, 255));
        // Repeats the label at x 20, 500, 980 and 1460 so one is visible at any scroll position.
        for (int x = 20; x < w; x += 480)
            picture.text(x, top + 10, std::to_string(kRoomA05Bands[k]) + " " + kBandNames[k], rgb565(20, 20, 60));
    }
    for (int x = 0; x < w; x += 100) picture.text(x + 4, 330, std::to_string(x), rgb565(90, 70, 40));
    picture.text(600, 5, "ROOM A05 - THE BEACH (FORGED)", rgb565(255, 255, 255));
    // The seaplane's body, door and hatch, a tree on the left.
    picture.fill_rect(640, 250, 420, 70, rgb565(200, 200, 210));
    picture.fill_rect(680, 260, 40, 60, rgb565(80, 80, 90));
    picture.fill_rect(930, 290, 50, 30, rgb565(120, 120, 130));
    picture.fill_rect(560, 120, 60, 200, rgb565(40, 120, 40));
    plan.background = picture.pixels;

    // Index is y * w + x; zone 0 marks pixels that belong to no band or area.
    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    for (int k = 0; k < 10; ++k) {
        u8 zone = static_cast<u8>(kBandZone + k);
        for (int y = kRoomA05BandTop + k * kRoomA05BandRows; y < kRoomA05BandTop + (k + 1) * kRoomA05BandRows; ++y)
            for (int x = 0; x < w; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
        // Maps the band's zone value to its hotspot; band 4 (zone 15) carries hotspot 10.
        plan.hotspots[zone] = kRoomA05Bands[k];
    }
    for (int i = 0; i < 6; ++i) {
        u8 area = kRoomA05AreaOrder[i];
        // An area ends one column before the next one starts, and the last runs to w - 1. Area 4,
        // for example, spans columns 800 to 899.
        int x1 = kRoomA05AreaStart[i], x2 = i < 5 ? kRoomA05AreaStart[i + 1] - 1 : w - 1;
        const bool closed = area == 4 || area == 5;
        for (int y = kRoomA05FloorTop; y < h; ++y)
            for (int x = x1; x <= x2; ++x)
                plan.zones[static_cast<size_t>(y) * w + x] =
                    closed && y > kRoomA05ClosedAreaLastRow ? kRoomA05AreaOrder[i - 1] : area;
        plan.walk_areas[area] = area;
        plan.light_zones[area] = light_zone_of(area);
        plan.extras[area] = 1;  // footsteps on sand: room samples 0-3
    }
    // Crossings at each border, both ways; routes along the row of areas.
    for (int i = 0; i + 1 < 6; ++i) {
        u8 left = kRoomA05AreaOrder[i], right = kRoomA05AreaOrder[i + 1];
        u16 border = kRoomA05AreaStart[i + 1];
        // Adds two crossings per border, at rows 360 and 420. Leaving left starts one column
        // before the border, leaving right starts on it: between areas 1 and 4 these are x 799 and
        // x 800.
        for (u16 y : {360, 420}) {
            plan.graph.add_crossing(left, right, static_cast<u16>(border - 1), y);
            plan.graph.add_crossing(right, left, border, y);
        }
    }
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            if (i == j) continue;
            std::vector<u8> route;
            // Lists every area stepped into after the start, up to and including the target. From
            // area 1 (i = 0) to area 5 (j = 3) the route is 4, 2, 5.
            for (int k = i; k != j;) {
                k += j > i ? 1 : -1;
                route.push_back(kRoomA05AreaOrder[k]);
            }
            u8 list[6] = {};
            for (size_t n = 0; n < route.size(); ++n) list[n] = route[n];
            // set_route takes a brace list, so each route length gets its own case. The longest
            // route is 5 areas, from i = 0 to j = 5 or the reverse, and the default case handles
            // it.
            switch (route.size()) {
                case 1: plan.graph.set_route(kRoomA05AreaOrder[i], kRoomA05AreaOrder[j], {list[0]}); break;
                case 2: plan.graph.set_route(kRoomA05AreaOrder[i], kRoomA05AreaOrder[j], {list[0], list[1]}); break;
                case 3:
                    plan.graph.set_route(kRoomA05AreaOrder[i], kRoomA05AreaOrder[j], {list[0], list[1], list[2]});
                    break;
                case 4:
                    plan.graph.set_route(kRoomA05AreaOrder[i], kRoomA05AreaOrder[j],
                                         {list[0], list[1], list[2], list[3]});
                    break;
                default:
                    plan.graph.set_route(kRoomA05AreaOrder[i], kRoomA05AreaOrder[j],
                                         {list[0], list[1], list[2], list[3], list[4]});
                    break;
            }
        }

    // Banks are pushed in order, so plan.banks[0] holds bank 4 and the last element holds bank 31.
    for (u8 bank = 4; bank <= kRoomA05LastBank; ++bank) {
        Bytes data;
        if (bank == 4) {
            data = occluders(640, 395, 30, 20);
        } else if (bank == 13) {
            data = occluders(940, 300, 30, 20);
        } else if (bank >= 5 && bank <= 8) {
            static const u16 kStripX[4] = {400, 700, 1000, 1300};
            // Banks 5 to 8 place 200-wide strips at x 400, 700, 1000 and 1300, each in a different
            // red.
            data = strip(kStripX[bank - 5], 200, rgb565(static_cast<u8>(30 + bank * 20), 90, 40));
        } else if (kFrames[bank]) {
            data = sprite_set(bank);
        } else {
            // Banks that are not an occluder, strip or sprite set get a short text block naming
            // the bank.
            std::string text = "A05 DATA " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // Entry 32 is empty: the banks end there.
    plan.table_entries = 33;
    return plan;
}

void add_room_a05_phrases(std::vector<PhraseLine>& lines) {
    // Phrase -> its variants.
    static const u8 kVariants[24] = {6, 1, 1, 2, 5, 2, 1, 1, 2, 1, 3, 1, 14, 2, 1, 1, 2, 2, 3, 8, 6, 3, 4, 2};
    // Writes one line per variant, 74 in all, with id 10500000 + phrase * 1000 + variant * 10.
    // Phrase 12, variant 13 becomes 10512130.
    for (u16 phrase = 0; phrase < 24; ++phrase)
        for (u8 variant = 0; variant < kVariants[phrase]; ++variant)
            lines.push_back({static_cast<i32>(10500000 + phrase * 1000 + variant * 10),
                             "Strand, Satz " + std::to_string(phrase) + "/" + std::to_string(variant) +
                                 ": \xdc" "berall nur Sand."});
}

// On failure this writes to *error, so the caller must pass a valid pointer.
bool write_room_a05(const std::string& folder, std::string* error) {
    std::string path = folder + "/RESOURCE/RESOURCE.A05";
    if (write_file(path, build_room_file(room_a05_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace forge
