/*
 * Draws the demo room's wall screen into a room plan and makes the still video shown on it, whose
 * six frames each pair a mouth shape with an eye shape. It also supplies the line spoken over the
 * screen and a lip-sync record of shape numbers in 50 ms steps. Video frames are drawn on a grid
 * of 16-pixel cells, so all face coordinates below are in cells.
 */
#include "tools/forge/demo_screen.h"

#include <algorithm>

#include "tools/forge/pictures.h"

namespace forge {

namespace {

constexpr u32 kWidth = 1024, kHeight = 600;
constexpr u32 kCell = 16;
// The rectangles in cells.
constexpr u32 kMouthX = 448 / kCell, kMouthY = 320 / kCell, kMouthW = 128 / kCell, kMouthH = 64 / kCell;
constexpr u32 kEyesX = 416 / kCell, kEyesY = 192 / kCell, kEyesW = 192 / kCell, kEyesH = 48 / kCell;

const Rgba kGround = {20, 24, 40, 255};
const Rgba kSkin = {210, 170, 130, 255};
const Rgba kLips = {120, 30, 30, 255};
const Rgba kDark = {30, 10, 10, 255};
const Rgba kWhite = {240, 240, 240, 255};
const Rgba kIris = {40, 90, 160, 255};
const Rgba kLid = {170, 120, 90, 255};

// Clips at the picture's rows and columns, so a rectangle reaching past the edge is cut rather
// than written out of range.
void fill_cells(CellPicture& p, u32 x, u32 y, u32 w, u32 h, Rgba c) {
    for (u32 r = y; r < y + h && r < p.rows; ++r)
        for (u32 col = x; col < x + w && col < p.columns; ++col) p.at(col, r) = c;
}

}  // namespace

void add_demo_screen(RoomFilePlan& plan) {
    const int w = plan.width;
    Picture picture(w, plan.height);
    picture.pixels = plan.background;
    const int sw = kDemoScreenX2 - kDemoScreenX1 + 1, sh = kDemoScreenY2 - kDemoScreenY1 + 1;
    picture.fill_rect(kDemoScreenX1, kDemoScreenY1, sw, sh, rgb565(40, 40, 48));
    picture.fill_rect(kDemoScreenX1 + 10, kDemoScreenY1 + 10, sw - 20, sh - 20, rgb565(20, 24, 40));
    picture.fill_rect(kDemoScreenX1 + 70, kDemoScreenY1 + 40, 60, 80, rgb565(210, 170, 130));
    picture.text(kDemoScreenX1 + 60, kDemoScreenY2 - 30, "SCREEN", rgb565(255, 255, 255), 2);
    plan.background = picture.pixels;
    for (int y = kDemoScreenY1; y <= kDemoScreenY2; ++y)
        for (int x = kDemoScreenX1; x <= kDemoScreenX2; ++x)
            plan.zones[static_cast<size_t>(y) * w + x] = kDemoScreenZone;
    plan.hotspots[kDemoScreenZone] = kDemoScreenHotspot;
    plan.walk_areas[kDemoScreenZone] = 0;
}

VideoPlan demo_screen_video_plan() {
    VideoPlan plan;
    plan.version = 'i';
    plan.width = kWidth;
    plan.height = kHeight;
    plan.rate_num = 15;
    plan.rate_den = 1;
    plan.key_interval = 1;
    return plan;
}

CellPicture demo_screen_frame(u32 k) {
    CellPicture p(kWidth, kHeight, kGround);
    // The face around both rectangles.
    fill_cells(p, kEyesX - 4, kEyesY - 5, kEyesW + 8, 19, kSkin);
    // Eyes: open at shape 0, the lids lower with each shape, shut at 5.
    u32 lid = k * kEyesH / 5;
    for (u32 side = 0; side < 2; ++side) {
        u32 x = kEyesX + side * 8;
        fill_cells(p, x, kEyesY, 4, kEyesH, kWhite);
        fill_cells(p, x + 1, kEyesY, 2, kEyesH, kIris);
        fill_cells(p, x, kEyesY, 4, lid, kLid);
    }
    // Mouth: closed lips at shape 0, opening wider with each shape.
    fill_cells(p, kMouthX, kMouthY + 1, kMouthW, 2, kLips);
    // Gives openings of 0, 1, 2, 2, 3 and 4 rows for k 0 to 5. The min keeps the opening inside
    // the 4-row mouth, and top centres it, e.g. k 1 puts its one dark row at row 20 + 3/2 = 21.
    u32 open = k * (kMouthH - 1) / 5 + (k ? 1 : 0);
    u32 top = kMouthY + (kMouthH - std::min<u32>(open, kMouthH)) / 2;
    fill_cells(p, kMouthX + 1, top, kMouthW - 2, std::min<u32>(open, kMouthH), kDark);
    // The shape number in the corner, for a person checking a frame.
    fill_cells(p, 1, 1, k + 1, 1, kWhite);
    return p;
}

bool write_demo_screen_video(const std::string& folder, std::string* error) {
    std::vector<CellPicture> frames;
    for (u32 k = 0; k < kDemoScreenVideoFrames; ++k) frames.push_back(demo_screen_frame(k));
    std::string path = folder + "/DATAV/DATAVX01.001";
    if (write_file(path, build_video(demo_screen_video_plan(), frames))) return true;
    *error = "cannot write " + path;
    return false;
}

PhraseLine demo_screen_line() {
    return {kDemoScreenLineId,
            "Gr\xfc\xdf" "e vom Bildschirm! Ich sehe dich, auch wenn du mich nur als stehendes Bild siehst."};
}

LipsyncLine demo_screen_lipsync(u32 line_index) {
    LipsyncLine line{line_index, {}, {}};
    // Four seconds of 50 ms steps; the eyes shut for a moment now and then.
    for (u32 k = 0; k < 80; ++k) {
        // The mouth cycles through shapes 0-5. In each 25-step stretch, steps 21 and 23 show eye
        // shape 3 and step 22 shows shape 5, a half-shut, shut, half-shut blink; all other steps
        // show eye shape 0.
        line.mouth.push_back(static_cast<u8>(k % 6));
        u32 phase = k % 25;
        line.second.push_back(phase == 21 || phase == 23 ? 3 : (phase == 22 ? 5 : 0));
    }
    return line;
}

}  // namespace forge
