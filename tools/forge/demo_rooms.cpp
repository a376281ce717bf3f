/*
 * Builds the plans of two demo rooms at 1024 x 600: a close-up with two clickable rectangles and
 * four small data banks, and a story room whose zones are all 0 and whose one bank is a stepping
 * figure. Each background is painted in a Picture and copied out as the plan's pixels.
 */
#include "tools/forge/demo_rooms.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

// Writes `zone` into every pixel of the inclusive rectangle of a kWidth-wide zone map, so callers
// keep the corners inside 1024 x 600.
void fill_zone(RoomFilePlan& plan, int x1, int y1, int x2, int y2, u8 zone) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) plan.zones[static_cast<size_t>(y) * kWidth + x] = zone;
}

}  // namespace

RoomFilePlan demo_close_up_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    Picture picture(kWidth, kHeight);
    picture.gradient(0x203040, 0x506070);
    picture.fill_rect(300, 150, 400, 250, rgb565(90, 100, 80));
    picture.text(420, 260, "PANEL", rgb565(255, 255, 255), 3);
    picture.fill_rect(900, 500, 100, 80, rgb565(120, 60, 40));
    picture.text(915, 530, "BACK", rgb565(255, 255, 255), 2);
    plan.background = picture.pixels;
    plan.zones.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    // The zone rectangles match the painted boxes, e.g. the panel drawn at 300,150 sized 400 x 250
    // ends at 699,399 inclusive.
    fill_zone(plan, 300, 150, 699, 399, 1);
    fill_zone(plan, 900, 500, 999, 579, 2);
    plan.hotspots[1] = 1;
    plan.hotspots[2] = 2;
    // Each bank holds 64 bytes of one value, 1 to 4, so the banks can be told apart.
    for (int bank = 0; bank < 4; ++bank) plan.banks.push_back(Bytes(64, static_cast<u8>(bank + 1)));
    return plan;
}

RoomFilePlan demo_story_room_plan() {
    RoomFilePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    Picture picture(kWidth, kHeight);
    picture.gradient(0x402020, 0x705040);
    picture.text(300, 60, "DEMO STORY ROOM", rgb565(255, 255, 255), 3);
    plan.background = picture.pixels;
    plan.zones.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    plan.has_zone_graph = false;
    // Bank 3: a green figure of 40 x 120 that steps right by 20 a frame,
    // a white edge on its left.
    std::vector<SpriteFrame> frames;
    for (u16 f = 0; f < kDemoStoryFrames; ++f) {
        SpriteFrame frame;
        // Frame f starts at x 480 + 20f, so the four frames sit at 480, 500, 520 and 540; rows 380
        // to 499 give the 120-row height.
        frame.x = static_cast<u16>(480 + f * 20);
        frame.width = 40;
        frame.top = 380;
        frame.last_row = 499;
        for (u16 r = 0; r < 120; ++r) {
            SpriteRun run;
            run.x = frame.x;
            run.y = static_cast<u16>(frame.top + r);
            run.colours.assign(40, rgb565(60, 200, 60));
            run.colours[0] = rgb565(255, 255, 255);
            frame.runs.push_back(run);
        }
        frames.push_back(frame);
    }
    plan.banks.push_back(build_sprite_set(frames));
    return plan;
}

}  // namespace forge
