/*
 * Generates the interlude rooms' data files and sounds. The room plans fill 1024 x 600 backgrounds
 * and banks with numbered tile sets, filler blocks, scene pictures and run overlays.
 * write_interlude_rooms serialises room_i01_plan and then room_i02_plan with build_room_file,
 * stopping at the first failed write. It ends with write_i15_videos, which writes the numbered
 * DATAVI15.001 and then draws the 396 face frames of DATAVI15.000 on a grid of cells.
 * add_interlude_room_sounds works separately on the general sound list, and the mouth-track pair
 * answers per phrase id.
 */
#include "tools/forge/interlude_rooms.h"

#include <cmath>
#include <string>

#include "tools/forge/demo_interludes.h"
#include "tools/forge/pictures.h"
#include "tools/forge/video.h"

namespace forge {

namespace {

// The view size shared by every room picture; kWidth is also the row stride that overlay run
// starts are counted in.
constexpr u16 kWidth = 1024;
constexpr u16 kHeight = 600;

// An opaque tile with a number, standing at (x, y).
SpriteFrame number_tile(u16 x, u16 y, u32 number, u16 fill, int scale) {
    // With scale 3 the tile is 70 x 29 pixels; the white border is drawn first and the black
    // number at (4, 4) over the fill.
    Picture tile(16 + 18 * scale, 8 + 7 * scale, fill);
    tile.frame_rect(0, 0, tile.width, tile.height, rgb565(255, 255, 255));
    tile.text(4, 4, std::to_string(number), rgb565(0, 0, 0), scale);
    SpriteFrame frame;
    frame.x = x;
    frame.width = static_cast<u16>(tile.width);
    frame.top = y;
    frame.last_row = static_cast<u16>(y + tile.height - 1);
    // Every row becomes one opaque run across the full tile width, so the frame has one run per
    // tile row and no transparent pixels.
    for (int r = 0; r < tile.height; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        for (int c = 0; c < tile.width; ++c) run.colours.push_back(tile.at(c, r));
        frame.runs.push_back(run);
    }
    return frame;
}

// A set of numbered frames moving a little from frame to frame.
Bytes numbered_tiles(u32 frames, u16 x, u16 y, u16 fill, int scale, int drift) {
    std::vector<SpriteFrame> list;
    // Frame f shows the number f and sits (f % 20) x drift pixels right of x, so the position
    // repeats every 20 frames: with drift 2, frame 25 is at x + 10; drift 0 keeps every frame at
    // x.
    for (u32 f = 0; f < frames; ++f)
        list.push_back(number_tile(static_cast<u16>(x + static_cast<int>(f % 20) * drift), y, f, fill, scale));
    return build_sprite_set(list);
}

Bytes scene_picture(const char* title, u32 top, u32 bottom, u16 ink) {
    Picture p(kWidth, kHeight);
    p.gradient(top, bottom);
    p.text(40, 30, title, ink, 4);
    // room_i02_plan reads these bytes back two per pixel, low byte first.
    return p.bytes();
}

// An overlay: a copied sign and a blended veil, at the given rows.
Bytes overlay(u32 first_row, u16 x, u16 colour) {
    std::vector<OverlayRun> runs;
    // Rows first_row to first_row + 23 get a copied run (kind 0) of 160 pixels from column x;
    // start counts pixels in rows of kWidth, so overlay(120, 100, ...) begins at 120 x 1024 + 100
    // = 122980.
    for (u32 y = first_row; y < first_row + 24; ++y) {
        OverlayRun run;
        run.start = y * kWidth + x;
        run.colours.assign(160, colour);
        runs.push_back(run);
    }
    // Rows first_row + 30 to first_row + 69 get blended runs of 240 pixels that start 40 columns
    // left of x; every caller passes x of 100 or more. Alpha rises across the run from 40 at i = 0
    // to 40 + 159 = 199 at i = 239.
    for (u32 y = first_row + 30; y < first_row + 70; ++y) {
        OverlayRun run;
        run.start = y * kWidth + x - 40;
        run.kind = 1;
        for (u32 i = 0; i < 240; ++i) {
            run.colours.push_back(rgb565(250, 250, 255));
            run.alphas.push_back(static_cast<u8>(40 + (i * 160) / 240));
        }
        runs.push_back(run);
    }
    return build_run_overlay(runs);
}

}  // namespace

Bytes build_run_overlay(const std::vector<OverlayRun>& runs) {
    Bytes b;
    put_u16(b, static_cast<u16>(runs.size()));
    for (const OverlayRun& r : runs) {
        put_u32(b, r.start);
        // The length field is claimed_length when that is zero or more, else the colour count; the
        // pixels written always follow colours, whatever length is claimed.
        put_u16(b, static_cast<u16>(r.claimed_length >= 0 ? r.claimed_length : static_cast<i32>(r.colours.size())));
        b.push_back(r.kind);
        for (size_t i = 0; i < r.colours.size(); ++i) {
            put_u16(b, r.colours[i]);
            // Only kind 1 runs carry an alpha byte after each colour, and a missing alpha is
            // written as 255.
            if (r.kind == 1) b.push_back(i < r.alphas.size() ? r.alphas[i] : 255);
        }
    }
    return b;
}

RoomFilePlan room_i02_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.has_zone_data = false;
    Bytes picture0 = scene_picture("I02 BILD 0: SZENE 3", 0x203050, 0x806040, rgb565(255, 240, 200));
    plan.background.resize(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < plan.background.size(); ++i)
        plan.background[i] = static_cast<u16>(picture0[2 * i] | picture0[2 * i + 1] << 8);
    plan.zones.assign(plan.background.size(), 0);
    // Banks are listed in order 1 to 11; each filler block is 32 bytes that all hold its own bank
    // number, and each tile set has 85 frames numbered 0 to 84.
    plan.banks = {
        numbered_tiles(85, 440, 260, rgb565(220, 180, 60), 3, 1),    // 1
        Bytes(32, 2),                                                 // 2
        scene_picture("I02 BILD 3: SZENE 2", 0x102010, 0x407040, rgb565(220, 255, 220)),  // 3
        numbered_tiles(85, 300, 320, rgb565(80, 200, 120), 3, 2),    // 4
        Bytes(32, 5),                                                 // 5
        scene_picture("I02 BILD 6: SZENE 0", 0x101030, 0x504080, rgb565(220, 220, 255)),  // 6
        numbered_tiles(85, 600, 240, rgb565(120, 140, 240), 3, 1),   // 7
        Bytes(32, 8),                                                 // 8
        overlay(120, 100, rgb565(200, 60, 60)),                       // 9
        overlay(360, 700, rgb565(60, 60, 200)),                       // 10
        overlay(200, 600, rgb565(60, 200, 60)),                       // 11
    };
    return plan;
}

u16 room_i01_frames(u8 bank) {
    // room_i01_plan builds each tile set with the count given here, so changing a count changes
    // the set; banks that are not sprite sets give 0.
    switch (bank) {
        case 4: return 38;   // A: body 0-21, bases 21 and 32 + 5
        case 6: return 35;   // B: body 0-29, base 29 + 5
        case 8: return 24;   // C: body 0-23, bases 0 and 15 + 5
        case 10: return 1;
        case 13: return 122;
        case 15: return 299;
        case 17: return 320;
        default: return 0;
    }
}

RoomFilePlan room_i01_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    Picture p(kWidth, kHeight);
    p.gradient(0x302018, 0x705030);
    p.text(40, 30, "I01: DIE BUEHNE", rgb565(255, 230, 180), 4);
    // A 60-pixel floor band covers rows 540 to 599.
    p.fill_rect(0, 540, kWidth, 60, rgb565(90, 60, 30));
    plan.background = p.pixels;
    plan.zones.assign(plan.background.size(), 0);
    std::vector<OccluderRun> table;
    // One occluder entry per row from 560 to 599, 40 in all, each with the same numbers and an
    // empty last field.
    for (u16 y = 560; y < kHeight; ++y) table.push_back({200, y, 0, 624, {}});
    // Banks follow in order 4 to 17. Drift 0 keeps A, B and C in place, the 16-byte filler blocks
    // hold their bank number, and bank 12 is the occluder list.
    plan.banks = {
        numbered_tiles(room_i01_frames(4), 260, 300, rgb565(200, 90, 90), 2, 0),   // 4 A
        Bytes(16, 5),                                                               // 5
        numbered_tiles(room_i01_frames(6), 470, 280, rgb565(90, 200, 90), 2, 0),   // 6 B
        Bytes(16, 7),                                                               // 7
        numbered_tiles(room_i01_frames(8), 680, 300, rgb565(90, 90, 220), 2, 0),   // 8 C
        Bytes(16, 9),                                                               // 9
        block_sprite_set(440, 470, 160, 50, rgb565(140, 100, 50), rgb565(60, 40, 20)),  // 10 still
        Bytes(16, 11),                                                              // 11
        build_occluder_list(table),                                                 // 12
        numbered_tiles(room_i01_frames(13), 60, 120, rgb565(200, 200, 90), 1, 3),   // 13 E
        Bytes(16, 14),                                                              // 14
        numbered_tiles(room_i01_frames(15), 840, 110, rgb565(90, 200, 200), 1, 2),  // 15 D1
        Bytes(16, 16),                                                              // 16
        numbered_tiles(room_i01_frames(17), 840, 170, rgb565(200, 90, 200), 1, 2),  // 17 D2
    };
    return plan;
}

namespace {

// The six faces: mouth rectangle, eye rectangle and base frame.
struct Face {
    // Rectangles are left, top, right, bottom in 1024-wide view pixels; base is the face's first
    // video frame, and the bases step by 66, so face i covers frames 66 i + 1 to 66 i + 66.
    u32 mouth[4];
    u32 eyes[4];
    u32 base;
};
// The order matches write_i15_videos, which picks face (f - 1) / 66 for frame f.
constexpr Face kFaces[6] = {
    {{355, 180, 638, 544}, {416, 113, 585, 180}, 1},   {{317, 167, 581, 542}, {373, 106, 545, 167}, 67},
    {{537, 218, 762, 447}, {572, 174, 690, 214}, 133}, {{524, 219, 721, 420}, {552, 165, 650, 218}, 199},
    {{494, 234, 661, 397}, {503, 166, 656, 217}, 265}, {{578, 195, 732, 343}, {609, 146, 683, 193}, 331},
};

void fill_cells(CellPicture& p, u32 width, const u32 rect[4], Rgba colour) {
    // Both axes are scaled by width / 1024 and then divided by 16, turning the rectangle into an
    // inclusive range of cells. At width 64, face 0's mouth x 355-638 scales to 22 and 39, giving
    // cells 1 to 2; at 1024 it gives cells 22 to 39.
    const f32 scale = static_cast<f32>(width) / kWidth;
    const u32 x1 = static_cast<u32>(rect[0] * scale) / 16, x2 = static_cast<u32>(rect[2] * scale) / 16;
    const u32 y1 = static_cast<u32>(rect[1] * scale) / 16, y2 = static_cast<u32>(rect[3] * scale) / 16;
    // Cells past the picture's rows or columns are skipped.
    for (u32 r = y1; r <= y2 && r < p.rows; ++r)
        for (u32 c = x1; c <= x2 && c < p.columns; ++c) p.at(c, r) = colour;
}

}  // namespace

bool write_i15_videos(const std::string& folder, bool full, std::string* error) {
    // The numbered video is written first with the shared writer; its plan is then reused for the
    // face video with its tracks dropped.
    const InterludeVideo scenes[] = {{"DATAV/DATAVI15.001", 129, 1}};
    if (!write_numbered_videos(folder, scenes, 1, full, error)) return false;
    VideoPlan plan = interlude_video_plan(scenes[0]);
    plan.tracks.clear();
    if (!full) {
        plan.width = 64;
        plan.height = 48;
    }
    std::vector<CellPicture> frames;
    for (u32 f = 1; f <= 396; ++f) {
        // k counts frames from the face's base and stays at 5 from the sixth frame on; for example
        // f = 70 is face 1 with base 67 and k = 3.
        const Face& face = kFaces[(f - 1) / 66];
        const u32 k = f - face.base < 6 ? f - face.base : 5;
        CellPicture p(plan.width, plan.height, Rgba{30, 24, 20});
        // Mouth red rises 90, 120 ... 240 and eye blue 80 ... 230 with k, on a dark background.
        fill_cells(p, plan.width, face.mouth, Rgba{static_cast<u8>(90 + 30 * k), 60, 60});
        fill_cells(p, plan.width, face.eyes, Rgba{230, 230, static_cast<u8>(80 + 30 * k)});
        frames.push_back(p);
    }
    const std::string path = folder + "/DATAV/DATAVI15.000";
    // error is set here only for the face video's own write.
    if (!write_file(path, build_video(plan, frames))) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool write_interlude_rooms(const std::string& folder, bool full, std::string* error) {
    const std::pair<const char*, RoomFilePlan> rooms[] = {
        {"/RESOURCE/RESOURCE.I01", room_i01_plan()},
        {"/RESOURCE/RESOURCE.I02", room_i02_plan()},
    };
    // I01 is written before I02; the first write that fails stops the loop and names the path.
    for (const auto& [name, plan] : rooms) {
        if (!write_file(folder + name, build_room_file(plan))) {
            *error = std::string("cannot write ") + folder + name;
            return false;
        }
    }
    // The videos come last, so a failed room write leaves them unwritten.
    return write_i15_videos(folder, full, error);
}

bool add_interlude_room_sounds(std::vector<SoundEntry>& general, std::string* error) {
    // The list is padded to 136 entries with 0.1 s tones of 200 Hz (2205 samples); existing
    // entries are kept, except 110, 111 and 128-135, which are replaced.
    constexpr u32 kRate = 22050;
    while (general.size() < 136) general.push_back({0, build_wav_pcm(make_tone(kRate, 1, kRate / 10, 200.0f, 0.05f), 1, kRate, 16)});
    // 110: a soft wind of four seconds that loops.
    general[110] = {0, build_wav_ima_adpcm(make_tone(kRate, 1, kRate * 4, 110.0f, 0.15f), 1, kRate, 512)};
    // 111: the piece, 170 s of slow chords.
    Frames piece;
    // 34 bars of 5 s give 170 s. Each bar's root moves 5 semitones up, modulo 12, from 130.8 Hz,
    // so bar 1 is about 174.6 Hz and bar 12 repeats bar 0.
    for (u32 bar = 0; bar < 34; ++bar) {
        const f32 root = 130.8f * std::pow(2.0f, static_cast<f32>((bar * 5) % 12) / 12.0f);
        Frames a = make_tone(kRate, 1, kRate * 5, root, 0.2f);
        Frames b = make_tone(kRate, 1, kRate * 5, root * 1.5f, 0.12f);
        // Adds a fifth, at 1.5 x the root frequency and lower amplitude, sample by sample.
        for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<i16>(a[i] + b[i]);
        piece.insert(piece.end(), a.begin(), a.end());
    }
    Bytes mp3;
    // An encoder failure returns false and leaves 111 unchanged; the leading 1 marks this entry
    // apart from the 0 of the WAV entries.
    if (!encode_mp3(piece, 1, kRate, 32000, &mp3, error)) return false;
    general[111] = {1, mp3};
    // 128-135: short sounds a third apart.
    for (u32 k = 128; k <= 135; ++k) {
        // Each step rises four semitones: k = 128 is 392 Hz and k = 131 is 784 Hz. Each sound
        // lasts 8820 samples, 0.4 s.
        const f32 hz = 392.0f * std::pow(2.0f, static_cast<f32>((k - 128) * 4) / 12.0f);
        general[k] = {0, build_wav_pcm(make_tone(kRate, 1, kRate * 2 / 5, hz, 0.3f), 1, kRate, 16)};
    }
    return true;
}

bool interlude_line_has_mouth_track(i32 id) {
    // Only these five phrase ids report a mouth track.
    switch (id) {
        case 90102010: case 90103000: case 90104040: case 90200000: case 90203000: return true;
        default: return false;
    }
}

std::vector<u8> interlude_mouth_track() {
    std::vector<u8> track;
    // 40 codes cycling 0 to 5, so the track ends 0, 1, 2, 3.
    for (u32 k = 0; k < 40; ++k) track.push_back(static_cast<u8>(k % 6));
    return track;
}

}  // namespace forge
