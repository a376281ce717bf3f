#include "tools/forge/room_a09.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// Zone values: the floor 1, the bands 11-15.
constexpr u8 kFloorZone = 1;
constexpr u8 kBandZone = 11;

struct SetLook {
    u8 bank;
    u16 frames;
    u16 x, y;  // where the frames stand
    u16 w, h;
};
// The water below the bridge, the four background animations up in the
// trees, the player's moves at the bridge head.
const SetLook kSets[] = {
    {6, 49, 1100, 520, 120, 40},  {8, 348, 200, 200, 30, 20},  {10, 347, 500, 220, 30, 20},
    {12, 354, 1200, 200, 30, 20}, {14, 354, 1450, 230, 30, 20}, {16, 42, 920, 330, 40, 70},
    {18, 214, 900, 300, 60, 80},  {21, 44, 890, 320, 40, 70},
};

// A set of plain rectangles, a darker column moving a frame so that
// neighbouring frames differ.
Bytes rect_set(const SetLook& look) {
    std::vector<SpriteFrame> out;
    const u16 colour = rgb565(static_cast<u8>(60 + look.bank * 8), 150, static_cast<u8>(220 - look.bank * 6));
    for (u16 f = 0; f < look.frames; ++f) {
        SpriteFrame frame;
        frame.x = look.x;
        frame.width = look.w;
        frame.top = look.y;
        frame.last_row = static_cast<u16>(look.y + look.h - 1);
        for (u16 r = 0; r < look.h; ++r) {
            SpriteRun run;
            run.x = look.x;
            run.y = static_cast<u16>(look.y + r);
            run.colours.assign(look.w, colour);
            run.colours[f % look.w] = rgb565(20, 20, 20);
            frame.runs.push_back(run);
        }
        out.push_back(frame);
    }
    return build_sprite_set(out);
}

Bytes run_list(u16 x, u16 y, u16 width, u16 rows, u16 colour) {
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

}  // namespace

u16 room_a09_frames(u8 bank) {
    for (const SetLook& look : kSets)
        if (look.bank == bank) return look.frames;
    return 0;
}

u16 room_a09_band_row(u8 hotspot) {
    if (hotspot < 1 || hotspot > 5) return 0;
    return static_cast<u16>(kRoomA09BandTop + (hotspot - 1) * kRoomA09BandRows + 15);
}

RoomFilePlan room_a09_plan() {
    RoomFilePlan plan;
    const int w = kRoomA09Width, h = kRoomA09Height;
    plan.width = kRoomA09Width;
    plan.height = kRoomA09Height;
    Picture picture(w, h);
    picture.gradient(0x5A8AB0, 0x203020);
    picture.fill_rect(0, kRoomA09FloorTop, kRoomA09FloorRight + 1, h - kRoomA09FloorTop, rgb565(110, 90, 60));
    // The ravine and the bridge over it.
    picture.fill_rect(kRoomA09FloorRight + 1, kRoomA09FloorTop, w - kRoomA09FloorRight - 1, h - kRoomA09FloorTop,
                      rgb565(20, 25, 30));
    picture.fill_rect(kRoomA09FloorRight + 1, 380, w - kRoomA09FloorRight - 1, 8, rgb565(150, 120, 70));
    static const char* const kBandNames[5] = {"SIGN", "FAR END", "BRIDGE", "JUNGLE", "RAVINE"};
    for (int k = 0; k < 5; ++k) {
        int top = kRoomA09BandTop + k * kRoomA09BandRows;
        picture.fill_rect(0, top, w, 1, rgb565(255, 255, 255));
        for (int x = 20; x < w; x += 480)
            picture.text(x, top + 10, std::to_string(k + 1) + " " + kBandNames[k], rgb565(240, 240, 200));
    }
    for (int x = 0; x < w; x += 100) picture.text(x + 4, 310, std::to_string(x), rgb565(40, 30, 20));
    picture.text(600, 5, "ROOM A09 - THE ROPE BRIDGE (FORGED)", rgb565(255, 255, 255));
    plan.background = picture.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    for (int k = 0; k < 5; ++k) {
        const u8 zone = static_cast<u8>(kBandZone + k);
        for (int y = kRoomA09BandTop + k * kRoomA09BandRows; y < kRoomA09BandTop + (k + 1) * kRoomA09BandRows; ++y)
            for (int x = 0; x < w; ++x) plan.zones[static_cast<size_t>(y) * w + x] = zone;
        plan.hotspots[zone] = static_cast<u8>(k + 1);
    }
    for (int y = kRoomA09FloorTop; y < h; ++y)
        for (int x = 0; x <= kRoomA09FloorRight; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kFloorZone;
    plan.walk_areas[kFloorZone] = 1;
    plan.light_zones[kFloorZone] = 1;
    plan.extras[kFloorZone] = 1;

    for (u8 bank = 4; bank <= kRoomA09LastBank; ++bank) {
        Bytes data;
        if (bank == 4) {
            data = occluders(880, 560, 40, 40);
        } else if (bank == 5) {
            data = run_list(300, 580, 400, 20, rgb565(30, 70, 30));
        } else if (bank == 20) {
            data = run_list(100, 100, 800, 300, rgb565(170, 190, 120));
        } else if (room_a09_frames(bank)) {
            for (const SetLook& look : kSets)
                if (look.bank == bank) data = rect_set(look);
        } else {
            std::string text = "A09 DATA " + std::to_string(bank);
            data.assign(text.begin(), text.end());
        }
        plan.banks.push_back(data);
    }
    // Entry 22 is empty: the banks end there.
    plan.table_entries = 23;
    return plan;
}

void add_room_a09_phrases(std::vector<PhraseLine>& lines) {
    // Phrase and its last variant; phrase 51 is said by nothing: the demo's
    // voices last one to three seconds by their line's place in the table,
    // so the section holds a multiple of three lines and the lines sorted
    // behind it keep their voices' lengths.
    static const std::pair<u16, u8> kPhrases[] = {
        {0, 3}, {1, 2}, {2, 2}, {3, 1}, {4, 2}, {5, 1},  {6, 0},  {7, 1},
        {8, 1}, {9, 0}, {10, 0}, {11, 0}, {12, 7}, {13, 2}, {50, 3}, {51, 1},
    };
    for (const auto& [phrase, last] : kPhrases)
        for (u8 variant = 0; variant <= last; ++variant)
            lines.push_back({static_cast<i32>(10900000 + phrase * 1000 + variant * 10),
                             "Schlucht " + std::to_string(phrase) + "/" + std::to_string(variant) +
                                 ": Die Br\xfc" "cke schwankt im Wind."});
}

namespace {

std::string n(int v) { return std::to_string(v); }
// The pointer leaves the hotspots first, so that the verb starts from the
// hotspot's own each time it comes onto one.
std::string onto(int h) { return "move 1000 40\nwait 10\nmove @" + n(h) + "\nwait 20\n"; }
// The hotspot's own verb (look, or exit for the exits).
std::string click(int h) { return onto(h) + "click @" + n(h) + "\nidle 30000\n"; }
// The other verb of its pair: take or use.
std::string use(int h) { return onto(h) + "rclick @" + n(h) + "\nwait 10\nclick @" + n(h) + "\nidle 30000\n"; }
// An exit, then the next room's arrival.
std::string leave(int h, int next) {
    return onto(h) + "click @" + n(h) + "\nuntil 60000 room " + n(next) + "\nidle 60000\n";
}
// A walk to a point of the view (screen coordinates), where the camera follows.
std::string walk(int x, int y) {
    return "move " + n(x) + " " + n(y) + "\nwait 10\nclick " + n(x) + " " + n(y) + "\nidle 30000\n";
}
std::string open_inventory() { return "key tab\nuntil 300 inventory open\nwait 30\n"; }
std::string close_inventory() { return "key tab\nuntil 300 inventory close\nwait 30\n"; }
std::string take(int o) {
    return "move #" + n(o) + "\nwait 30\nclick #" + n(o) + "\nuntil 300 inventory hold " + n(o) + "\nwait 30\n";
}
// A right click puts back what a handler left in hand (and does nothing else).
std::string put_back() { return "rclick 1000 40\nwait 30\n"; }
std::string object_on(int o, int h) {
    return open_inventory() + take(o) + close_inventory() + "move @" + n(h) + "\nwait 30\nclick @" + n(h) +
           "\nidle 30000\n" + put_back();
}
std::string combine(int a, int b) {
    return open_inventory() + take(a) + "move #" + n(b) + "\nwait 30\nclick #" + n(b) + "\nidle 30000\n" +
           close_inventory() + put_back();
}
std::string look_in_inventory(int o) {
    return open_inventory() + "move #" + n(o) + "\nwait 30\nrclick #" + n(o) + "\nwait 10\nclick #" + n(o) +
           "\nidle 30000\n" + close_inventory();
}

}  // namespace

std::string chapter_a_walkthrough() {
    std::string s = "# Chapter A's story path, from the arrival in A10 (--start-room 1103) into chapter C.\n";
    // 1. The opening, the take-off and the return play through.
    s += "until 60000 room 1103\nuntil 200000 room 1081\nuntil 200000 room 1102\nidle 100000\n";
    // The boxes and the shard lie at the cabin's far end: a walk there
    // first, and back toward the cockpit door after.
    s += use(6) + walk(1000, 560) + use(4) + use(5) + walk(40, 560) + walk(40, 560) + leave(2, 1080);
    // 2. The cockpit: the compartments, the lever twice and object 15 on it.
    s += use(2) + use(8) + use(9) + use(11) + use(6) + "until 60000 say 1 22\nidle 30000\n" + use(6) +
         object_on(15, 6);
    s += leave(1, 1102) + leave(1, 1051);
    // 3. The beach.
    s += click(6) + object_on(18, 7) + combine(17, 18) + object_on(18, 7) + combine(6, 8) + leave(3, 1111);
    // 4. The jungle.
    s += use(6) + use(1) + object_on(10, 1) + use(1) + object_on(8, 7) + combine(9, 12) + combine(9, 13) +
         combine(13, 19) + leave(3, 1052);
    // 5. Back through the beach into the seaplane.
    s += leave(1, 1101) + use(4) + leave(1, 1051);
    // 6. The tree top, the bag, the key in the magnifier, the whisky.
    s += object_on(11, 4) + object_on(16, 4) + look_in_inventory(3) + object_on(4, 8) + combine(5, 8) + leave(1, 1101);
    // 7. The compartment forced open.
    s += object_on(4, 3) + combine(9, 4) + object_on(4, 3) + use(3) + leave(1, 1051);
    // 8. The jungle's end.
    s += leave(3, 1111) + object_on(8, 7) + use(1) + leave(4, 1091);
    // 9. The crossing, the closing video and chapter C's start.
    s += object_on(7, 3) + "until 200000 room 3000\nuntil 60000 chapter start C\nuntil 200000 room 9030\nwait 200\n";
    return s;
}

bool write_chapter_a_walkthrough(const std::string& folder, std::string* error) {
    std::string dir = folder + "/walkthrough";
    std::string path = dir + "/a.script";
    std::string text = chapter_a_walkthrough();
    if (make_folders(dir) && write_file(path, Bytes(text.begin(), text.end()))) return true;
    *error = "cannot write " + path;
    return false;
}

bool write_room_a09(const std::string& folder, std::string* error) {
    std::string path = folder + "/RESOURCE/RESOURCE.A09";
    if (write_file(path, build_room_file(room_a09_plan()))) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace forge
