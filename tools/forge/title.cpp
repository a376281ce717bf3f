/*
 * Builds the logo, title animation and main menu items, plus the general sound archive's tones.
 * Each animated frame is drawn into a Picture of its box's size, filled first with kClear, and
 * frame_from turns the pixels that are not kClear into opaque runs at the box's screen position.
 * The frames then go to build_sprite_set, while the chapter plates and the overlay go to
 * build_run_list. add_title_items stores every result at a fixed item number and raises item_count
 * to cover them. add_title_sounds first pads the entry list to 147 so that the indexed assignments
 * that follow stay in range.
 */
#include "tools/forge/title.h"

#include <cmath>
#include <string>
#include <utility>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

// A colour no drawing below uses: the pixels of a frame left transparent.
constexpr u16 kClear = 0x0001;

// The pixels of a picture of the box's size that are not kClear, as opaque
// runs of at most 255 pixels, placed at the box.
SpriteFrame frame_from(Picture& p, const Box& box) {
    SpriteFrame frame;
    frame.x = box.x;
    frame.width = box.width;
    frame.top = box.y;
    // Inclusive last row: layer 0's box gives 60 + 160 - 1 = 219.
    frame.last_row = static_cast<u16>(box.y + box.height - 1);
    for (int y = 0; y < box.height; ++y) {
        int x = 0;
        while (x < box.width) {
            // kClear pixels produce no run, so gaps within a row split it into several runs.
            if (p.at(x, y) == kClear) {
                ++x;
                continue;
            }
            int end = x;
            while (end < box.width && end - x < 255 && p.at(end, y) != kClear) ++end;
            // Kind stays 0, so the run is opaque and carries no alpha bytes.
            SpriteRun run;
            run.x = static_cast<u16>(box.x + x);
            run.y = static_cast<u16>(box.y + y);
            run.colours.assign(&p.at(x, y), &p.at(x, y) + (end - x));
            frame.runs.push_back(std::move(run));
            x = end;
        }
    }
    return frame;
}

// Drawn in a picture of the box's own size.
void marker(Picture& p, int set, int frame) { p.fill_rect(0, 0, kMarkerSize, kMarkerSize, marker_colour(set, frame)); }

const u16 kLayerColours[3] = {rgb565(255, 210, 90), rgb565(120, 200, 255), rgb565(140, 255, 140)};
const char* const kLayerTexts[3] = {"ZEFARON 2", "EIN ABENTEUER", "GLEICH GEHT ES LOS"};

// A tone of `seconds`, mono 16-bit at 22050 Hz.
Bytes tone(f32 hz, f32 seconds, f32 amplitude) {
    const u32 rate = 22050;
    // The sample count is truncated, so 0.1 seconds gives 2205 samples.
    return build_wav_pcm(make_tone(rate, 1, static_cast<u32>(static_cast<f32>(rate) * seconds), hz, amplitude), 1,
                         rate, 16);
}

}  // namespace

Bytes logo_item() {
    Picture p(1024, 600);
    p.gradient(0x101830, 0x304060);
    p.frame_rect(200, 150, 624, 300, rgb565(255, 255, 255));
    p.text(262, 230, "LOGO", rgb565(255, 230, 160), 12);
    p.text(262, 360, "ITEM 110", rgb565(255, 255, 255), 4);
    return p.bytes();
}

Bytes title_set_item(int layer) {
    const Box& box = kTitleBoxes[layer];
    std::vector<SpriteFrame> frames;
    for (int f = 0; f < kTitleSetFrames[layer]; ++f) {
        // Anything not drawn stays kClear and ends up transparent. No marker colour can equal
        // kClear, since (set + 1) << 11 is at least 0x0800.
        Picture p(box.width, box.height, kClear);
        p.frame_rect(0, 0, box.width, box.height, kLayerColours[layer]);
        p.text(16, 16, kLayerTexts[layer], kLayerColours[layer], layer == 0 ? 5 : 3);
        // The frame's number, and a bar that grows with it.
        p.text(16, box.height - 40, std::to_string(f), rgb565(255, 255, 255), 4);
        // For layer 2 (width 300, 24 frames), frame 0 gets a bar of 268 * 1 / 24 = 11 pixels and
        // frame 23 gets the full 268.
        int bar = (box.width - 32) * (f + 1) / kTitleSetFrames[layer];
        p.fill_rect(16, box.height - 8, bar, 4, kLayerColours[layer]);
        // The marker is drawn last so that the border drawn at (0, 0) cannot overwrite it.
        marker(p, layer, f);
        frames.push_back(frame_from(p, box));
    }
    return build_sprite_set(frames);
}

Bytes main_menu_picture_item(int chapters) {
    Picture p(1024, 600);
    p.gradient(0x202028, 0x405058);
    p.text(62, 60, "ZEFARON 2", rgb565(255, 230, 160), 8);
    p.text(62, 150, "ERREICHT: " + std::to_string(chapters), rgb565(255, 255, 255), 3);
    // Every entry that can exist, dim; the entries reached, outlined.
    for (int i = 0; i < 8; ++i) {
        u16 x = main_menu_entry_x(i);
        p.fill_rect(x, kMainMenuEntryY, kMainMenuEntrySize, kMainMenuEntrySize, rgb565(50, 55, 60));
        // Entry 0 is always outlined. With chapters = 3, entries 0 to 3 are outlined and 4 to 7
        // stay dim.
        if (i <= chapters)
            p.frame_rect(x - 2, kMainMenuEntryY - 2, kMainMenuEntrySize + 4, kMainMenuEntrySize + 4,
                         rgb565(255, 255, 255));
    }
    // The printed number matches the slot add_title_items stores this picture in, 79 + chapters.
    p.text(62, 520, "ITEM " + std::to_string(79 + chapters), rgb565(200, 200, 200), 2);
    return p.bytes();
}

Bytes main_menu_entry_set_item(int entry) {
    const Box box = {main_menu_entry_x(entry), kMainMenuEntryY, kMainMenuEntrySize, kMainMenuEntrySize};
    u16 fill = rgb565(60 + entry * 25, 110 + entry * 10, 200 - entry * 20);
    std::vector<SpriteFrame> frames;
    for (int f = 0; f < kMainMenuEntryFrames; ++f) {
        // This picture is filled with the entry's colour rather than kClear, so every pixel
        // becomes part of a run.
        Picture p(box.width, box.height, fill);
        p.text(34, 20, std::to_string(entry), rgb565(255, 255, 255), 6);
        // A bar that climbs with the frame.
        int bar = 90 * (f + 1) / kMainMenuEntryFrames;
        p.fill_rect(90, 95 - bar, 6, bar, rgb565(255, 240, 120));
        marker(p, entry, f);
        frames.push_back(frame_from(p, box));
    }
    return build_sprite_set(frames);
}

Bytes main_menu_run_list_item(int entry) {
    const Box box = {main_menu_entry_x(entry), kMainMenuEntryY + kMainMenuEntrySize + 8, kMainMenuEntrySize, 24};
    Picture p(box.width, box.height, rgb565(90, 70, 40));
    p.text(6, 5, "KAP " + std::to_string(entry), rgb565(255, 230, 160), 2);
    std::vector<SpriteRun> runs;
    // Each of the 24 rows becomes one 100-pixel run; the run list's u16 count needs no split.
    for (int y = 0; y < box.height; ++y) {
        SpriteRun run;
        run.x = box.x;
        run.y = static_cast<u16>(box.y + y);
        for (int x = 0; x < box.width; ++x) run.colours.push_back(p.at(x, y));
        runs.push_back(run);
    }
    return build_run_list(runs);
}

Bytes main_menu_overlay_item() {
    std::vector<SpriteRun> runs;
    const u16 colour = rgb565(255, 255, 255);
    auto row = [&](int x, int y, int count) {
        SpriteRun run;
        run.x = static_cast<u16>(x);
        run.y = static_cast<u16>(y);
        // Kind 1 means every pixel carries the alpha byte 96.
        run.kind = 1;
        run.colours.assign(static_cast<size_t>(count), colour);
        run.alphas.assign(static_cast<size_t>(count), 96);
        runs.push_back(run);
    };
    for (int y = 0; y < 600; ++y) {
        // The top and bottom six rows are full-width runs, and every other row gets two 6-pixel
        // strips at x 0 and 1018, which makes 12 + 588 * 2 = 1188 runs.
        if (y < 6 || y >= 594) {
            row(0, y, 1024);
        } else {
            row(0, y, 6);
            row(1018, y, 6);
        }
    }
    return build_run_list(runs);
}

void add_title_items(Resource000& a) {
    a.items[110] = logo_item();
    for (int layer = 0; layer < 3; ++layer) a.items[105 + static_cast<u32>(layer)] = title_set_item(layer);
    for (int c = 1; c <= 7; ++c) a.items[79 + static_cast<u32>(c)] = main_menu_picture_item(c);
    for (int i = 0; i < 8; ++i) a.items[87 + static_cast<u32>(i)] = main_menu_entry_set_item(i);
    for (int i = 1; i <= 7; ++i) a.items[94 + static_cast<u32>(i)] = main_menu_run_list_item(i);
    a.items[102] = main_menu_overlay_item();
    // item_count is only ever raised, so a larger existing count is kept.
    if (a.item_count < 111) a.item_count = 111;
}

void add_title_sounds(std::vector<SoundEntry>& entries) {
    while (entries.size() < 147) entries.push_back({0, tone(200.0f, 0.1f, 0.05f)});
    // The previews: a fifth apart from entry to entry.
    for (u32 i = 0; i < 8; ++i)
        entries[101 + i] = {0, tone(330.0f * std::pow(1.5f, static_cast<f32>(i) / 2.0f), 2.0f, 0.3f)};
    entries[140] = {0, tone(110.0f, 7.0f, 0.2f)};
    // The four cues are 880, 1100, 1320 and 1540 Hz.
    for (u32 k = 0; k < 4; ++k) entries[141 + k] = {0, tone(880.0f + 220.0f * static_cast<f32>(k), 0.3f, 0.4f)};
    entries[145] = {0, tone(587.0f, 1.0f, 0.3f)};
    entries[146] = {0, tone(262.0f, 3.0f, 0.3f)};
}

}  // namespace forge
