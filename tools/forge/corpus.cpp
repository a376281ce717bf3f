/*
 * Writes the seed inputs of the fuzz targets, each into its own subfolder of the given folder.
 * write_fuzz_corpus runs the save, text, walk, archive, phrase, player frame, video, patch, sprite
 * and sound seed writers in that order. It stops at the first write that fails and leaves a
 * message in *error. Most seeds come from the forge's own file builders. Some of them are then cut
 * short, have bytes swapped or overwritten, or get a few head bytes placed in front of the data.
 * Patch seeds are lists of region, offset and bytes that the patching targets apply to a forged
 * file.
 */
#include "tools/forge/corpus.h"

#include <initializer_list>
#include <utility>

#include "tools/forge/bytes.h"
#include "tools/forge/phrases.h"
#include "tools/forge/player_figure.h"
#include "tools/forge/video.h"
#include "tools/forge/sound.h"
#include "tools/forge/resource000.h"
#include "tools/forge/room_file.h"
#include "tools/forge/saves.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

// Seeds of the walk target: a room head, then route and crossing records
// (the layout is described with the target).
struct WalkSeed {
    u8 width_code, height_code;
    u8 areas[16];
    u8 grid[16];
    i16 x0, y0, x1, y1;
    u8 final_facing, no_stop, frame, facing, zone;
    u16 scale;
};

// The fields go out in declaration order: two code bytes, 16 area bytes, 16 grid bytes, four u16
// coordinates, five bytes and the u16 scale, which makes 2 + 16 + 16 + 8 + 5 + 2 = 49 bytes.
Bytes walk_seed_head(const WalkSeed& s) {
    Bytes b;
    put_u8(b, s.width_code);
    put_u8(b, s.height_code);
    for (u8 v : s.areas) put_u8(b, v);
    for (u8 v : s.grid) put_u8(b, v);
    // A negative coordinate is written as its 16-bit two's complement; for example, the offscreen
    // seed's x0 of -100 becomes 0xFF9C.
    for (i16 v : {s.x0, s.y0, s.x1, s.y1}) put_u16(b, static_cast<u16>(v));
    for (u8 v : {s.final_facing, s.no_stop, s.frame, s.facing, s.zone}) put_u8(b, v);
    put_u16(b, s.scale);
    return b;
}

// A route record is tag 0, the from and to areas, then 49 route bytes that hold the listed areas
// in order and zeros after them. The list must therefore hold at most 49 areas.
void put_route(Bytes& b, u8 from, u8 to, std::initializer_list<u8> areas) {
    put_u8(b, 0);
    put_u8(b, from);
    put_u8(b, to);
    Bytes route(49, 0);
    size_t k = 0;
    for (u8 area : areas) route[k++] = area;
    put_bytes(b, route);
}

void put_crossings(Bytes& b, u8 from, u8 to, std::initializer_list<std::pair<u16, u16>> points) {
    // The tag is twice the point count plus one, so one point gives 3 and two points give 5. Each
    // point follows as two u16 values.
    put_u8(b, static_cast<u8>(points.size() * 2 + 1));
    put_u8(b, from);
    put_u8(b, to);
    for (auto [x, y] : points) {
        put_u16(b, x);
        put_u16(b, y);
    }
}

// Three areas side by side in a 400 x 100 room (zone value = area).
WalkSeed three_areas() {
    // Zero-initialised, so no_stop, frame, facing and zone start at 0, and every area slot not set
    // below stays 0.
    WalkSeed s{};
    s.width_code = 96;  // 400
    s.height_code = 46;  // 100
    for (u8 zone = 1; zone <= 3; ++zone) s.areas[zone] = zone;
    const u8 columns[4] = {1, 2, 2, 3};
    // The 16 cells are filled as four rows of four, and cell % 4 picks the column. Every row
    // therefore reads areas 1, 2, 2, 3 from left to right, matching the crossings at x 100 and x
    // 300.
    for (int cell = 0; cell < 16; ++cell) s.grid[cell] = columns[cell % 4];
    s.x0 = 20, s.y0 = 50, s.x1 = 380, s.y1 = 60;
    s.final_facing = 255;
    s.scale = 455;
    return s;
}

// Writes crossings each way between neighbouring areas, then a route for every ordered pair of the
// three areas. With broken set, the route from 1 to 3 lists area 2 eight times instead of 2 then
// 3; this is the seed named no_route.
Bytes three_area_graph(const WalkSeed& s, bool broken) {
    Bytes b = walk_seed_head(s);
    put_crossings(b, 1, 2, {{100, 20}, {100, 80}});
    put_crossings(b, 2, 1, {{99, 50}});
    put_crossings(b, 2, 3, {{300, 20}, {300, 50}});
    put_crossings(b, 3, 2, {{299, 50}});
    put_route(b, 1, 2, {2});
    put_route(b, 2, 1, {1});
    put_route(b, 2, 3, {3});
    put_route(b, 3, 2, {2});
    put_route(b, 3, 1, {2, 1});
    if (broken)
        put_route(b, 1, 3, {2, 2, 2, 2, 2, 2, 2, 2});
    else
        put_route(b, 1, 3, {2, 3});
    return b;
}

// Small videos (well below the fuzzer's length limit) of every version, with
// and without alpha, key frames and sound tracks of each coding.
bool write_video_seeds(const std::string& folder, std::string* error) {
    struct VideoSeed {
        const char* name;
        char version;
        u32 width, height, frames;
        bool alpha;
        int tracks;  // 0: none; 1: a mono tone; 2: also a stereo DCT track
    };
    // Sizes are small, and one.bik holds a single 8 x 8 frame. The tracks value picks how many
    // sound tracks the plan gets.
    const VideoSeed seeds[] = {
        {"b.bik", 'b', 16, 16, 3, false, 0},  {"f.bik", 'f', 24, 16, 3, false, 1},
        {"g.bik", 'g', 16, 8, 2, true, 0},    {"h.bik", 'h', 32, 16, 4, false, 2},
        {"i.bik", 'i', 16, 16, 3, true, 1},   {"k.bik", 'k', 40, 24, 3, false, 2},
        {"one.bik", 'i', 8, 8, 1, false, 0},
    };
    for (const VideoSeed& seed : seeds) {
        VideoPlan plan;
        plan.version = seed.version;
        plan.width = seed.width;
        plan.height = seed.height;
        plan.alpha = seed.alpha;
        // Every seed uses the same key interval of 2 and a sound lead of one frame. With three or
        // four frames, this gives more than one key frame.
        plan.key_interval = 2;
        plan.sound_lead_frames = 1;
        if (seed.tracks >= 1) {
            SoundTrackPlan mono;
            mono.rate = 11025;
            mono.tone_hz = 700;
            plan.tracks.push_back(mono);
        }
        if (seed.tracks >= 2) {
            SoundTrackPlan stereo;
            stereo.rate = 11025;
            stereo.stereo = true;
            stereo.dct = true;
            stereo.id = 1;
            plan.tracks.push_back(stereo);
        }
        std::vector<CellPicture> frames;
        for (u32 f = 1; f <= seed.frames; ++f) {
            // Each frame's fill changes with its number f; for example, frame 2 has 80 as its
            // first value and 120 as its last. The pixel at (0, 0) is set differently from the
            // fill in every frame.
            CellPicture p(seed.width, seed.height, {static_cast<u8>(40 * f), 90, 200, static_cast<u8>(60 * f)});
            p.at(0, 0) = {250, 250, 250, 255};
            frames.push_back(p);
        }
        std::string path = folder + "/" + seed.name;
        // A failed write stops at once, and the seeds after this one are never written.
        if (!write_file(path, build_video(plan, frames))) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// A patch record of the targets that patch forged files: region, offset
// within it, then the bytes written there.
void put_patch(Bytes& b, u8 region, u32 offset, std::initializer_list<u8> bytes) {
    put_u8(b, region);
    put_u32(b, offset);
    // The record is a region byte, a u32 offset, a one-byte count and then the bytes, 6 + n bytes
    // in all.
    put_u8(b, static_cast<u32>(bytes.size()));
    for (u8 v : bytes) put_u8(b, v);
}

// Seeds of the patching targets: the forged file untouched, and a few
// patches of its tables and contents.
bool write_patch_seeds(const std::string& folder, std::string* error) {
    std::vector<std::pair<std::string, Bytes>> seeds;
    Bytes b;
    // push_back copies b, so extending or clearing b afterwards leaves the seeds already pushed
    // unchanged; this first seed holds no records at all.
    seeds.push_back({"/room_patch/untouched.bin", b});
    put_patch(b, 0, 4 + 4 * 28 + 4, {0xFF, 0xFF, 0xFF, 0x00});  // a block longer than the file
    seeds.push_back({"/room_patch/long_block.bin", b});
    b.clear();
    // One seed can hold several records; zones.bin carries two, one in region 2 and one in region
    // 4.
    put_patch(b, 2, 0, {7, 0x10, 0x00, 9, 0xFF, 0xFF});  // zone runs
    put_patch(b, 4, 40, {0xFF, 0x7F, 0x00, 0x10});       // a crossing point far outside
    seeds.push_back({"/room_patch/zones.bin", b});
    b.clear();
    put_patch(b, 8, 2, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF});  // a sprite set's frame header
    seeds.push_back({"/room_patch/frames.bin", b});

    // The character file seeds start with one byte in front of any patch records, so b is reset to
    // that byte here instead of being cleared.
    seeds.push_back({"/character_file/outfit0.bin", Bytes{0}});
    seeds.push_back({"/character_file/outfit1_two_sets.bin", Bytes{1 | 8}});
    b = Bytes{2};
    put_patch(b, 2, 4, {200, 0, 0, 0});  // a frame's colour run count
    seeds.push_back({"/character_file/runs.bin", b});
    b = Bytes{0};
    put_patch(b, 3, 6, {0x40, 0x1F});  // a colour beyond the palette
    seeds.push_back({"/character_file/colour.bin", b});
    b = Bytes{4};
    put_patch(b, 0, 4 + 4 * 1011, {0xF0, 0xFF, 0x0F, 0x00});  // the effect frames' offset
    seeds.push_back({"/character_file/effects.bin", b});

    b.clear();
    seeds.push_back({"/archive_items/untouched.bin", b});
    put_patch(b, 2, 3, {0xFF, 0xFF, 0x00, 0x00, 200, 200, 60});  // a glyph record
    seeds.push_back({"/archive_items/glyph.bin", b});
    b.clear();
    put_patch(b, 11, 2, {0x00, 0x40, 0x00, 0x00, 0xFF, 0x03});  // an install panel frame
    put_patch(b, 0, 24 + 4 * 268, {0x10, 0x00});                 // item 268's offset moved
    seeds.push_back({"/archive_items/install.bin", b});
    b.clear();
    put_patch(b, 5, 0, {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0x05, 0x00, 0x09, 0x00});  // an effect shape
    seeds.push_back({"/archive_items/effect.bin", b});
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = "cannot write " + folder + path;
            return false;
        }
    }
    return true;
}

// Small sound entries: the WAV reader's seeds, and the archives that hold them.
bool write_sound_seeds(const std::string& folder, std::string* error) {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Each tone is built from four values, in order: the rate, the channel count, the frame count
    // and the pitch, followed by an amplitude. The mono tone is 300 frames at 8000 Hz, and the
    // stereo tone is 200 frames at 11025 Hz.
    Frames mono = make_tone(8000, 1, 300, 440.0f, 0.5f);
    Frames stereo = make_tone(11025, 2, 200, 300.0f, 0.5f);
    seeds.push_back({"/wav/pcm8_mono.wav", build_wav_pcm(mono, 1, 8000, 8)});
    seeds.push_back({"/wav/pcm16_stereo.wav", build_wav_pcm(stereo, 2, 11025, 16)});
    seeds.push_back({"/wav/adpcm_mono.wav", build_wav_ima_adpcm(mono, 1, 8000, 64)});
    seeds.push_back({"/wav/adpcm_stereo.wav", build_wav_ima_adpcm(stereo, 2, 11025, 128)});
    Bytes mp3;
    // A failed encode ends the corpus here, before any sound seed is written to disk.
    if (!encode_mp3(make_tone(8000, 1, 1600, 500.0f, 0.5f), 1, 8000, 8000, &mp3, error)) return false;
    seeds.push_back({"/wav/mp3_in_wav.wav", build_wav_mp3(mp3, 1, 8000, 8000)});
    seeds.push_back({"/wav/raw.mp3", mp3});
    // The three-entry archive reuses the 8-bit PCM WAV, the raw MP3 and the mono ADPCM WAV. The
    // MP3 is tagged 1 and the WAVs 0, as in the forge's other sound archives.
    std::vector<SoundEntry> entries = {{0, seeds[0].second}, {1, mp3}, {2, seeds[2].second}};
    seeds.push_back({"/archive_index/three.bin", build_sound_archive(entries)});
    seeds.push_back({"/archive_index/empty.bin", build_sound_archive({})});
    Bytes huge;
    // A hand-made head whose first u32 is 0x7FFFFFFF, the largest positive signed 32-bit value,
    // followed by a few small fields and a single byte.
    put_u32(huge, 0x7FFFFFFF);
    put_u32(huge, 13);
    put_u32(huge, 4);
    put_u8(huge, 1);
    put_u32(huge, 0xABCD);
    seeds.push_back({"/archive_index/huge_count.bin", huge});
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = "cannot write " + folder + path;
            return false;
        }
    }
    return true;
}

// The sprite targets' seeds: a few bytes of placement before the data.
Bytes with_head(std::initializer_list<u8> head, const Bytes& data) {
    Bytes out(head);
    put_bytes(out, data);
    return out;
}

// A seed of the room file target: its head, zone graph records, and the
// room file with the graph's bytes taken out (the target puts them back).
Bytes room_seed(const RoomFilePlan& plan, u8 flags, u8 count, u8 first, const Bytes& records) {
    Bytes file = build_room_file(plan);
    if (plan.has_zone_graph) {
        // The graph's offset is the 4-byte head, plus 8 bytes for each bank and for four more,
        // plus two bytes per background pixel, plus the zone runs and 1024 further bytes. For
        // seed_room with its two banks and 288 pixels, this is 4 + 48 + 576 + runs + 1024.
        size_t graph_at = 4 + 8 * (plan.banks.size() + 4) + plan.background.size() * 2 +
                          build_zone_runs(plan.zones).size() + 1024;
        file.erase(file.begin() + static_cast<std::ptrdiff_t>(graph_at),
                   file.begin() + static_cast<std::ptrdiff_t>(graph_at + kRoomWaypointBytes + kRoomRouteBytes));
    }
    Bytes out;
    // The head stores the size in reduced form; for seed_room, (24 - 16) / 2 = 4 and 12 - 8 = 4.
    put_u8(out, static_cast<u32>((plan.width - 16) / 2));
    put_u8(out, static_cast<u32>(plan.height - 8));
    put_u8(out, flags);
    put_u8(out, count);
    put_u8(out, first);
    // Five head bytes come first, then the u16 record length at bytes 5 and 6, so the records
    // start at byte 7 and the room file at 7 + records.size().
    put_u16(out, static_cast<u32>(records.size()));
    put_bytes(out, records);
    put_bytes(out, file);
    return out;
}

// A 24 x 12 room: two walk areas side by side, a hotspot, a sprite set and
// a run list.
RoomFilePlan seed_room() {
    RoomFilePlan plan;
    plan.width = 24;
    plan.height = 12;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x) {
            plan.background.push_back(static_cast<u16>(x * 800 + y));
            // The left half, x below 12, is zone 1. On the right half, rows 0 to 2 are zone 3 and
            // the rest are zone 2.
            plan.zones.push_back(x < 12 ? 1 : (y < 3 ? 3 : 2));
        }
    plan.walk_areas[1] = 1;
    plan.walk_areas[2] = 2;
    plan.hotspots[3] = 1;
    plan.light_zones[2] = 2;
    // Two banks, a block sprite set and a one-run list. The empty_first variant inserts an empty
    // bank ahead of them, which also moves the graph offset computed in room_seed.
    plan.banks.push_back(block_sprite_set(2, 2, 6, 4, 0xF800, 0x07E0));
    plan.banks.push_back(build_run_list({SpriteRun{1, 1, 1, {0xFFFF, 0x1234}, {128, 255}}}));
    return plan;
}

bool write_sprite_seeds(const std::string& folder, std::string* error) {
    SpriteFrame blended{0, 3, 1, 1, {SpriteRun{0, 1, 1, {0xFFFF, 0x1234, 0x8000}, {0, 128, 255}}}};
    SpriteFrame moved{40, 4, 60, 61, {SpriteRun{40, 60, 0, {1, 2, 3, 4}, {}}, SpriteRun{90, 2, 1, {5}, {9}}}};
    Bytes two_frames = build_sprite_set({blended, moved});
    std::vector<OccluderRun> occluders = {{2, 1, 0, 5, {}}, {0, 3, 1, 4, {10, 100, 200, 255}}, {5, 70, 0, 3, {}}};
    // Zone graph records: a crossing point each way between areas 1 and 2
    // (tag 3: one point), then the two routes (tag 0: 49 route bytes).
    Bytes records;
    // The first crossing is tag 3 from area 1 to area 2 at point (11, 6); the next is from area 2
    // to area 1 at point (12, 6).
    for (u8 v : {u8{3}, u8{1}, u8{2}}) put_u8(records, v);
    put_u16(records, 11);
    put_u16(records, 6);
    for (u8 v : {u8{3}, u8{2}, u8{1}}) put_u8(records, v);
    put_u16(records, 12);
    put_u16(records, 6);
    // The route from 1 to 2 lists area 2, and the route from 2 to 1 lists area 1, each padded with
    // zeros to 49 bytes.
    for (u8 to : {u8{2}, u8{1}}) {
        put_u8(records, 0);
        put_u8(records, to == 2 ? 1 : 2);
        put_u8(records, to);
        Bytes route(49, 0);
        route[0] = to;
        put_bytes(records, route);
    }
    RoomFilePlan room = seed_room();
    RoomFilePlan no_graph = seed_room();
    no_graph.has_zone_graph = false;
    RoomFilePlan empty_first = seed_room();
    empty_first.banks.insert(empty_first.banks.begin(), Bytes{});
    Bytes bad_length = room_seed(room, 1 | 2 | 4, 0, 0, records);
    // The byte at 7 + records.size() is the room file's first byte, just behind the head and the
    // records, and it is overwritten with 7.
    bad_length[7 + records.size()] = 7;
    const std::pair<const char*, Bytes> seeds[] = {
        {"/sprite_set/block.bin", with_head({0, 0, 0, 0}, block_sprite_set(3, 4, 5, 3, 0xF800, 0x07E0))},
        {"/sprite_set/blended.bin", with_head({0, 0, 0xFD, 2}, two_frames)},
        {"/sprite_set/second_moved.bin", with_head({1, 0, 0x80, 0x7F}, two_frames)},
        {"/sprite_set/past_the_count.bin", with_head({2, 0, 0, 0}, two_frames)},
        {"/run_list/list.bin", with_head({0, 0, 50, 0xFF, 0xFF}, build_run_list(blended.runs))},
        {"/run_list/moved.bin", with_head({0xFB, 3, 100, 0x1F, 0}, build_run_list(moved.runs))},
        {"/run_list/disc.bin", with_head({4, 4, 100, 0, 0xF8}, disc_mask_sprite(5))},
        {"/occluders/over_player.bin", with_head({0, 0, 0, 0, 10, 0, 5, 0, 0, 0}, build_occluder_list(occluders))},
        {"/occluders/scrolled.bin", with_head({3, 0, 2, 0, 4, 0, 3, 0, 2, 0}, build_occluder_list(occluders))},
        {"/room_file/graph.bin", room_seed(room, 1 | 2 | 4, 0, 0, records)},
        {"/room_file/graph_555.bin", room_seed(room, 1 | 2 | 4 | 64, 0, 0, records)},
        {"/room_file/no_graph_fixed.bin", room_seed(no_graph, 2 | 16, 2, 0, {})},
        {"/room_file/runs.bin", room_seed(room, 1 | 2 | 4 | 32, 1, 5, records)},
        {"/room_file/close_up_order.bin", room_seed(room, 1 | 8, 2, 0, records)},
        {"/room_file/empty_first_bank.bin", room_seed(empty_first, 1 | 2 | 4, 0, 0, records)},
        {"/room_file/bad_length.bin", bad_length},
    };
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = std::string("cannot write ") + folder + path;
            return false;
        }
    }
    return true;
}

// Seeds of the phrase table target: a room id, key1, key2, then the file.
bool write_phrase_seeds(const std::string& folder, std::string* error) {
    // The head is five bytes: the room id and key1 as u16, then key2 as a single byte.
    auto seed = [](u16 room, u16 key1, u8 key2, const Bytes& table) {
        Bytes b;
        put_u16(b, room);
        put_u16(b, key1);
        put_u8(b, key2);
        put_bytes(b, table);
        return b;
    };
    std::vector<PhraseLine> small = placeholder_phrases();
    Bytes demo = build_phrase_table(demo_phrases());
    Bytes cut = demo;
    // Dropping the last 300 bytes requires the demo table to be longer than that.
    cut.resize(cut.size() - 300);
    Bytes unsorted = build_phrase_table(small);
    // The unsorted seed is the small table with its bytes 4 and 8 swapped.
    std::swap(unsorted[4], unsorted[8]);
    const std::pair<const char*, Bytes> seeds[] = {
        {"/demo_room_line.bin", seed(8100, 1, 0, demo)},
        {"/demo_three_parts.bin", seed(8100, kDemoThreePartPhrase, 0, demo)},
        {"/demo_missing.bin", seed(1100, kDemoMissingPhrase, 0, demo)},
        {"/placeholder.bin", seed(1100, 1, 0, build_phrase_table(small))},
        {"/cut_short.bin", seed(8100, 1, 0, cut)},
        {"/unsorted.bin", seed(1100, 30, 0, unsorted)},
    };
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = std::string("cannot write ") + folder + path;
            return false;
        }
    }
    return true;
}

// Seeds of the player frame target: mode, scale, frame code, level and mouth
// code, the frame record, then its bank: a small patch of the figure, with
// and without its shadow.
bool write_player_frame_seeds(const std::string& folder, std::string* error) {
    auto seed = [](u8 mode, u16 scale, u8 frame, u8 level, bool shadow) {
        FigureImage image;
        // A 9 x 6 patch at x 296 to 304 and y 480 to 485 of the 600-wide index image. It is
        // coloured 1 to 3 by (x + y) % 3, so neighbouring pixels differ.
        for (int y = 480; y < 486; ++y)
            for (int x = 296; x < 305; ++x) image.index[y * 600 + x] = static_cast<u8>(1 + (x + y) % 3);
        Bytes bank;
        // append_figure_frame adds the pixels to bank and returns the frame record. The seed then
        // places that record ahead of the bank.
        Bytes record = append_figure_frame(bank, image, shadow);
        Bytes b;
        put_u8(b, mode);
        put_u16(b, scale);
        put_u8(b, frame);
        put_u8(b, level);
        put_bytes(b, record);
        put_bytes(b, bank);
        return b;
    };
    const std::pair<const char*, Bytes> seeds[] = {
        {"/smooth_455.bin", seed(0, 455, 0, 100, false)},
        {"/smooth_120_shadow.bin", seed(0, 120, 6, 60, true)},
        {"/smooth_600_sheared.bin", seed(8, 600, 12, 200, false)},
        {"/fast_300_talking.bin", seed(1 | 2, 300, 0, 3, false)},
        {"/action_sheared.bin", seed(4 | 8, 454, 40, 20, false)},
    };
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = std::string("cannot write ") + folder + path;
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

bool write_save_seeds(const std::string& folder, std::string* error) {
    Bytes index = save_index_bytes(3);
    // The cut seed keeps only the first 1005 bytes, so the index must be at least that long.
    Bytes cut(index.begin(), index.begin() + 1005);
    Bytes twice = index;
    twice[1002 + 4] = 1;  // number 1 listed twice
    Bytes unchanged, demo_room, text, group;
    // A patch with no bytes still writes a six-byte record with a count of 0.
    put_patch(unchanged, 0, 0, std::initializer_list<u8>{});
    put_patch(demo_room, 1, 410, {0xA4, 0x1F});  // room 8100: no block, so the state is too long
    put_patch(text, 1, 0, {'G', 'E', 'H', 0});
    put_patch(group, 3, 25, {1, 0});  // one particle group
    const std::pair<const char*, Bytes> seeds[] = {
        {"/save_index/three.bin", index},   {"/save_index/cut.bin", cut},        {"/save_index/twice.bin", twice},
        {"/save_file/unchanged.bin", unchanged}, {"/save_file/demo_room.bin", demo_room}, {"/save_file/text.bin", text},
        {"/save_file/group.bin", group},
    };
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = std::string("cannot write ") + folder + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool write_fuzz_corpus(const std::string& folder, std::string* error) {
    // The save seeds are written first, into their own save_index and save_file subfolders.
    if (!write_save_seeds(folder, error)) return false;
    struct Seed {
        const char* path;
        const char* text;
    };
    const Seed seeds[] = {
        {"/ini/primary.ini", "[GUIDS]\nVIDEO={0,0,0,0,0,0,0,0,0,0,0}\n"},
        {"/ini/mixed.ini", "; comment\n[Other]\nkey = value\n\n[guids]\r\nvideo = \"{1,0,0,0,0,0,0,0,0,0,0}\"\r\n"},
        {"/ini/broken.ini", "[GUIDS\nVIDEO\n=\n[]\n"},
        {"/script/walk.txt", "move 512 384\nwait 10\nclick 100 300\ndclick 800 500\nrclick 5 90\n"},
        {"/script/keys.txt", "key space\nwait 5\nkey space\nkey esc\nkey H\nchar j\nchar \xC3\xA4\nwheel -1\nhotkey\n"},
        {"/script/focus.txt", "deactivate\nwait 100\nactivate\nshot a.png\nclose\n"},
    };
    for (const Seed& seed : seeds) {
        if (!write_text(folder + seed.path, seed.text)) {
            *error = std::string("cannot write ") + folder + seed.path;
            return false;
        }
    }

    // Each walk seed starts from three_areas and changes a single group of fields: the stride
    // state, the start point and zone, the scale, or one area value.
    WalkSeed across = three_areas();
    WalkSeed mid_stride = three_areas();
    mid_stride.frame = 5;
    mid_stride.facing = 2;
    mid_stride.final_facing = 4;
    WalkSeed offscreen = three_areas();
    offscreen.x0 = -100, offscreen.y0 = 580;
    offscreen.zone = 3;
    WalkSeed tiny_steps = three_areas();
    tiny_steps.scale = 1;
    WalkSeed beyond = three_areas();
    // Area slot 2 is set to 77, beyond the three areas that the graph's records name.
    beyond.areas[2] = 77;
    const std::pair<const char*, Bytes> walk_seeds[] = {
        {"/walk/across.bin", three_area_graph(across, false)},
        {"/walk/no_route.bin", three_area_graph(across, true)},
        {"/walk/mid_stride.bin", three_area_graph(mid_stride, false)},
        {"/walk/offscreen.bin", three_area_graph(offscreen, false)},
        {"/walk/tiny_steps.bin", three_area_graph(tiny_steps, false)},
        {"/walk/area_beyond.bin", three_area_graph(beyond, false)},
        {"/walk/no_graph.bin", walk_seed_head(across)},
    };
    for (const auto& [path, bytes] : walk_seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = std::string("cannot write ") + folder + path;
            return false;
        }
    }
    // The main archive's head and item tables: small archives of a few items.
    Resource000 small;
    small.item_count = 8;
    small.items[1] = Bytes{1, 2, 3, 4};
    small.items[5] = Bytes(40, 7);
    Resource000 empty;
    Resource000 cut_short;
    cut_short.items[2] = Bytes(16, 1);
    Bytes short_file = build_resource000(cut_short);
    // The last four bytes are dropped from an archive built with one 16-byte item.
    short_file.resize(short_file.size() - 4);
    SpriteFile sprites;
    // Entries 0 and 3 hold bytes, while entries 1 and 2 are left unset between them.
    sprites.entries[0] = Bytes{1, 2};
    sprites.entries[3] = Bytes(20, 9);
    SpriteFile no_sprites;
    const struct {
        const char* path;
        Bytes bytes;
    } binary[] = {
        {"/resource000/small.bin", build_resource000(small)},
        {"/resource000/empty.bin", build_resource000(empty)},
        {"/resource000/short.bin", short_file},
        {"/sprite_file/small.bin", build_sprite_file(sprites)},
        {"/sprite_file/empty.bin", build_sprite_file(no_sprites)},
        {"/sprite_convert/block.bin", block_sprite_set(3, 4, 5, 3, 0xF800, 0x07E0)},
        {"/sprite_convert/alpha.bin", build_sprite_set({SpriteFrame{0, 2, 0, 0, {SpriteRun{0, 0, 1, {0xFFFF, 0x1234}, {9, 200}}}}})},
        {"/sprite_convert/list.bin", build_run_list({SpriteRun{1, 2, 0, {0xABCD, 0x1111}, {}}})},
    };
    for (const auto& seed : binary) {
        if (!write_file(folder + seed.path, seed.bytes)) {
            *error = std::string("cannot write ") + folder + seed.path;
            return false;
        }
    }
    // The phrase and player frame seeds get their subfolders here. The patch, sprite and sound
    // writers add their own subfolder names to each path.
    if (!write_phrase_seeds(folder + "/phrase_table", error)) return false;
    if (!write_player_frame_seeds(folder + "/player_frame", error)) return false;
    if (!write_video_seeds(folder + "/video", error)) return false;
    // The same videos are written again for the second video target.
    if (!write_video_seeds(folder + "/video_file", error)) return false;
    if (!write_patch_seeds(folder, error)) return false;
    if (!write_sprite_seeds(folder, error)) return false;
    // The sound seeds come last, so their result is the result of the whole corpus.
    return write_sound_seeds(folder, error);
}

}  // namespace forge
