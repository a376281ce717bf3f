/*
 * Builds room C01: a background with a floor, an exit and a pillar, a zone map with one floor zone
 * and one exit zone, and six bank blocks ending in an empty one. The file also appends the room's
 * section-301 phrase lines, puts the machine's hum at entry 127 of the chapter's sound list, and
 * writes the room file into the data folder. The occluder bank and the background's pillar cover
 * the same rectangle, x 860-899, rows 380-499.
 */
#include "tools/forge/room_c01.h"

#include <algorithm>
#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

constexpr u8 kFloorZone = 1;
constexpr u8 kExitZone = 2;
// The floor spans x 300-900 inclusive from row 360 down; the exit spans x 0-59 and rows 200-359,
// ending just above the floor's top row.
constexpr u16 kFloorTop = 360, kFloorLeft = 300, kFloorRight = 900;
constexpr u16 kExitRight = 59, kExitTop = 200, kExitBottom = 359;

// A numbered tile of 40 x 14 at (x, y).
SpriteFrame tile(u16 x, u16 y, const std::string& label, u16 fill) {
    // Each tile is 40 x 14 with a white border and a black label, stored as one run per row, so
    // last_row is y + 13.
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

// Every frame of the set stands at the same (x, y); only the label, the prefix plus the frame
// number, changes from frame to frame.
Bytes numbered_set(u16 frames, u16 x, u16 y, const char* prefix, u16 fill) {
    std::vector<SpriteFrame> list;
    for (u16 f = 0; f < frames; ++f) list.push_back(tile(x, y, prefix + std::to_string(f), fill));
    return build_sprite_set(list);
}

Bytes image() {
    std::vector<SpriteRun> runs;
    // Emits kRoomC01ImageRows runs of kRoomC01ImageWidth pixels starting at (380, 430), all in one
    // brown.
    for (u16 r = 0; r < kRoomC01ImageRows; ++r) {
        SpriteRun run;
        run.x = kRoomC01ImageX;
        run.y = static_cast<u16>(kRoomC01ImageY + r);
        run.colours.assign(kRoomC01ImageWidth, rgb565(150, 90, 40));
        runs.push_back(run);
    }
    return build_run_list(runs);
}

// A pillar at the floor's right end that stands over the player.
Bytes occluders() {
    std::vector<OccluderRun> runs;
    // 120 rows from row 380, each 40 pixels wide starting at x 860.
    for (u16 r = 0; r < 120; ++r) runs.push_back({860, static_cast<u16>(380 + r), 0, 40, {}});
    return build_occluder_list(runs);
}

// Formats a key pair as 80/11 for use in the line texts.
std::string key(u8 key1, u8 key2) { return std::to_string(key1) + "/" + std::to_string(key2); }

}  // namespace

RoomFilePlan room_c01_plan() {
    RoomFilePlan plan;
    const int w = kRoomC01Width, h = kRoomC01Height;
    plan.width = kRoomC01Width;
    plan.height = kRoomC01Height;
    Picture picture(w, h);
    picture.gradient(0x303848, 0x607080);
    // The width is right - left + 1 = 601, so column 900 is painted too, matching the inclusive
    // zone loop below.
    picture.fill_rect(kFloorLeft, kFloorTop, kFloorRight - kFloorLeft + 1, h - kFloorTop, rgb565(120, 110, 100));
    picture.fill_rect(0, kExitTop, kExitRight + 1, kExitBottom - kExitTop + 1, rgb565(200, 180, 60));
    picture.text(4, 270, "EXIT", rgb565(0, 0, 0));
    picture.text(380, 20, "ROOM C01 - THE MEETING (FORGED)", rgb565(255, 255, 255));
    picture.fill_rect(860, 380, 40, 120, rgb565(70, 70, 90));  // the pillar the occluders repaint
    plan.background = picture.pixels;

    plan.zones.assign(static_cast<size_t>(w) * h, 0);
    for (int y = kFloorTop; y < h; ++y)
        for (int x = kFloorLeft; x <= kFloorRight; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kFloorZone;
    for (int y = kExitTop; y <= kExitBottom; ++y)
        for (int x = 0; x <= kExitRight; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kExitZone;
    plan.walk_areas[kFloorZone] = 1;
    plan.light_zones[kFloorZone] = 1;
    plan.hotspots[kExitZone] = 1;

    // Index i holds block 4 + i: 0 the occluders, 1 the partner, 2 a 16-byte block, 3 the image, 4
    // the machine, 5 the empty end block.
    plan.banks.resize(6);
    plan.banks[0] = occluders();
    plan.banks[1] = numbered_set(kRoomC01PartnerFrames, 700, 250, "P", rgb565(200, 120, 120));
    plan.banks[2] = Bytes(16, 0x5A);
    plan.banks[3] = image();
    plan.banks[4] = numbered_set(kRoomC01MachineFrames, 717, 100, "M", rgb565(120, 200, 120));
    plan.banks[5] = Bytes();  // block 9: the end of the banks
    return plan;
}

void add_room_c01_phrases(std::vector<PhraseLine>& lines) {
    constexpr i32 kSection = 301;
    // For example id(80, 11) = 30100000 + 80000 + 110 = 30180110.
    auto id = [](u8 key1, u8 key2) { return kSection * 100000 + key1 * 1000 + key2 * 10; };
    static const u8 kPlayerKeys[] = {0,  1,  2,  3,  4,  11, 13, 15, 17, 19, 21, 23, 24, 27, 30, 31, 32, 33, 34,
                                     40, 41, 42, 43, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 60, 61, 62, 63, 65,
                                     66, 67, 68, 70, 71, 72, 73, 74, 80, 81, 82, 83, 85, 88, 89, 90, 91, 92};
    // The literal is split after the xfc escape because b and e are hex digits and would otherwise
    // extend the escape. Lines are appended without any duplicate check.
    for (u8 k : kPlayerKeys) lines.push_back({id(80, k), "Ich, Satz " + key(80, k) + ": Sag mir mehr dar\xfc" "ber."});
    for (u8 k = 0; k <= 96; ++k)
        lines.push_back({id(90, k), "Der Mann, Satz " + key(90, k) + ": So ist es gewesen, glaub mir, f\xfcr wahr."});
    lines.push_back({id(70, 24), "Die Stimme, Satz " + key(70, 24) + ": Kommt jetzt, es wird Zeit f\xfcr uns."});
}

void add_room_c01_sounds(std::vector<SoundEntry>& sounds) {
    constexpr u32 kHum = 127;
    // Entry 127 must already exist; a shorter list is left unchanged rather than grown.
    if (sounds.size() <= kHum) return;
    const u32 rate = 22050;
    // rate * 3 = 66150 frames, which is three seconds at 22050 Hz of a 98 Hz tone.
    Frames hum = make_tone(rate, 1, rate * 3, 98.0f, 0.3f);
    sounds[kHum] = {0, build_wav_ima_adpcm(hum, 1, rate, 512)};
}

bool write_room_c01(const std::string& folder, std::string* error) {
    const std::string path = folder + "/RESOURCE/RESOURCE.C01";
    if (!write_file(path, build_room_file(room_c01_plan()))) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace forge
