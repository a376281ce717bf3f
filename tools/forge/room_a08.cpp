#include "tools/forge/room_a08.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

struct BankLook {
    u8 bank;
    u16 frames;
    u16 x, y;      // frame 0's corner
    i16 dx, dy;    // moved a frame
    u16 w, h;
    u16 colour;
};

// Where each set draws: the hand's sets around the middle of the view, the
// upper lever and the lever on the left, the stick base, the panel.
const BankLook kLooks[] = {
    {4, 18, 600, 560, 0, -16, 60, 36, rgb565(230, 180, 150)},
    {6, 21, 560, 300, 4, -4, 60, 36, rgb565(220, 170, 140)},
    {8, 20, 560, 300, 3, 2, 50, 30, rgb565(210, 160, 130)},
    {10, 1, 60, 380, 0, 0, 80, 60, rgb565(90, 90, 100)},
    {12, 46, 40, 300, 2, 1, 60, 36, rgb565(200, 150, 120)},
    {14, 41, 40, 120, 3, 0, 60, 36, rgb565(190, 140, 110)},
    {16, 1, 320, 40, 0, 0, 100, 40, rgb565(160, 160, 40)},
    {18, 18, 320, 90, 3, 2, 60, 36, rgb565(240, 190, 160)},
    {20, 5, 170, 220, 0, 6, 40, 50, rgb565(200, 40, 40)},
    {22, 17, 170, 240, 2, 3, 60, 36, rgb565(235, 185, 155)},
    {24, 27, 330, 430, 4, 2, 60, 36, rgb565(225, 175, 145)},
    {28, 28, 170, 240, 1, 2, 60, 36, rgb565(215, 165, 135)},
    {30, 4, 590, 120, 5, 3, 60, 36, rgb565(205, 155, 125)},
};

// The panel: a strip above the compartments growing with the frame.
constexpr u16 kPanelFrames = 11;

Bytes rect_set(u16 frames, u16 x, u16 y, i16 dx, i16 dy, u16 w, u16 h, u16 colour) {
    std::vector<SpriteFrame> out;
    for (u16 f = 0; f < frames; ++f) {
        SpriteFrame frame;
        frame.x = static_cast<u16>(x + dx * f);
        frame.width = w;
        frame.top = static_cast<u16>(y + dy * f);
        frame.last_row = static_cast<u16>(frame.top + h - 1);
        for (u16 r = 0; r < h; ++r) {
            SpriteRun run;
            run.x = frame.x;
            run.y = static_cast<u16>(frame.top + r);
            run.colours.assign(w, colour);
            // A darker column a frame, so that neighbouring frames differ.
            run.colours[f % w] = rgb565(20, 20, 20);
            frame.runs.push_back(run);
        }
        out.push_back(frame);
    }
    return build_sprite_set(out);
}

Bytes panel_set(u16 colour) { return rect_set(kPanelFrames, 320, 390, 0, 0, 200, 40, colour); }

void fill_zone(RoomFilePlan& plan, int x1, int y1, int x2, int y2, u8 zone) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * kWidth + x] = zone;
}

}  // namespace

u16 room_a08_frames(u8 bank) {
    if (bank == 26) return kPanelFrames;
    for (const BankLook& look : kLooks)
        if (look.bank == bank) return look.frames;
    return 0;
}

u16 room_a08_pair_colour(u8 block) {
    switch (block) {
        case 34: return rgb565(60, 60, 200);
        case 36: return rgb565(60, 200, 60);
        case 38: return rgb565(200, 200, 60);
        default: return rgb565(200, 60, 200);
    }
}

RoomFilePlan room_a08_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    Picture picture(kWidth, kHeight);
    picture.gradient(0x283038, 0x101418);
    struct Box {
        int x1, y1, x2, y2;
        u8 zone;
        const char* label;
    };
    const Box boxes[] = {
        {900, 150, 999, 449, 1, "TUER"},  {300, 380, 699, 579, 2, "PANEL"}, {20, 250, 149, 349, 3, "STICK"},
        {160, 250, 289, 349, 4, "SAEULE"}, {20, 100, 149, 199, 5, "FUNK"},  {160, 100, 289, 199, 6, "HEBEL"},
        {300, 100, 429, 199, 7, "OBEN"},  {440, 100, 569, 199, 10, "INSTR"}, {580, 100, 709, 199, 11, "ABLAGE"},
        {720, 100, 849, 199, 12, "TASCHE"}, {320, 460, 479, 559, 8, "LINKS"}, {520, 460, 679, 559, 9, "RECHTS"},
    };
    plan.zones.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    for (const Box& b : boxes) {
        picture.fill_rect(b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1, rgb565(70 + 10 * b.zone, 80, 90));
        picture.frame_rect(b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1, rgb565(200, 200, 210));
        picture.text(b.x1 + 6, b.y1 + 6, b.label, rgb565(255, 255, 255), 1);
        fill_zone(plan, b.x1, b.y1, b.x2, b.y2, b.zone);
        plan.hotspots[b.zone] = b.zone;
    }
    plan.background = picture.pixels;
    for (int zone = 0; zone < 256; ++zone) plan.light_zones[zone] = 1;

    // Blocks 4-31.
    for (u8 block = 4; block <= 31; ++block) {
        if (block % 2) {
            plan.banks.push_back(Bytes(16, block));
        } else if (block == 26) {
            plan.banks.push_back(panel_set(room_a08_pair_colour(26)));
        } else {
            const BankLook* look = nullptr;
            for (const BankLook& l : kLooks)
                if (l.bank == block) look = &l;
            plan.banks.push_back(
                rect_set(look->frames, look->x, look->y, look->dx, look->dy, look->w, look->h, look->colour));
        }
    }
    // Blocks 32/33: the take-off hand, one set split across the two blocks.
    Bytes takeoff = rect_set(kRoomA08TakeoffFrames, 500, 200, 3, 2, 70, 40, rgb565(250, 120, 60));
    const size_t half = takeoff.size() / 2;
    plan.banks.push_back(Bytes(takeoff.begin(), takeoff.begin() + static_cast<long>(half)));
    plan.banks.push_back(Bytes(takeoff.begin() + static_cast<long>(half), takeoff.end()));
    // Blocks 34-39: the other three pairs.
    for (u8 block = 34; block <= 38; block += 2) {
        plan.banks.push_back(panel_set(room_a08_pair_colour(block)));
        plan.banks.push_back(Bytes(16, static_cast<u8>(block + 1)));
    }
    plan.table_entries = 40;
    return plan;
}

void add_room_a08_phrases(std::vector<PhraseLine>& lines) {
    // The last variant of each phrase 0-22, and two lines of phrase 23 that
    // nothing says: the demo's voices last one to three seconds by their
    // line's place in the table, so the section holds a multiple of three
    // lines and the lines sorted behind it keep their voices' lengths.
    const u8 last[] = {4, 1, 4, 0, 0, 2, 1, 1, 3, 2, 3, 1, 1, 0, 0, 1, 1, 2, 1, 0, 1, 3, 3, 1};
    for (u8 phrase = 0; phrase < sizeof last; ++phrase)
        for (u8 variant = 0; variant <= last[phrase]; ++variant)
            lines.push_back({static_cast<i32>(108 * 100000 + phrase * 1000 + variant * 10),
                             "Cockpit " + std::to_string(phrase) + "/" + std::to_string(variant) +
                                 ": Die H\xe4nde am Steuer, der Blick nach drau\xdf" "en."});
}

}  // namespace forge
