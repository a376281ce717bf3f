/*
 * Generates the inventory panel's sprite sets and places them in the main archive. Pictures are
 * drawn with kKey as the empty colour and cut into runs by frame_of. Numbered squares give the
 * icons, close-ups and zone shapes, and face gives the portrait and idle-clip frames.
 * add_inventory_items calls add_inventory_group once per chapter digit; each call writes seven
 * sets through put_sprite_pair, each as a header item followed by a runs item at the numbers the
 * item functions compute. The portrait set is not among them, and add_demo_shelf separately draws
 * a shelf into a room plan and marks its zone.
 */
#include "tools/forge/inventory.h"

#include <string>

#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

constexpr u16 kKey = 0xF81F;  // never drawn: magenta belongs to the player's figure

// An unknown digit falls back to 0, the group of digit 1, so digit 6 shares chapter 1's items.
u32 group_index(u8 digit) {
    for (u32 i = 0; i < 6; ++i)
        if (kInventoryGroups[i] == digit) return i;
    return 0;
}

u16 icon_colour(u8 digit, int icon) {
    u32 i = group_index(digit);
    // The channels vary with the icon and, in green, with the group: icon 1 of digit 3 gives (97,
    // 183, 161).
    return rgb565(60 + (icon * 37) % 160, 70 + (icon * 53 + i * 30) % 150, 90 + (icon * 71) % 140);
}

u16 grey(u16 c) {
    // Unpacks the 5-6-5 fields to a 0-255 scale, averages them and repacks: pure red 0xF800 gives
    // 248 / 3 = 82.
    u32 r = (c >> 11) << 3, g = ((c >> 5) & 63) << 2, b = (c & 31) << 3;
    u32 v = (r + g + b) / 3;
    return rgb565(v, v, v);
}

// A frame of the picture's pixels other than the key, each row cut into
// runs of at most 255 pixels; a pixel whose alpha is below 255 goes into
// a run of blended pixels. Runs are at (ox + x, oy + y).
SpriteFrame frame_of(const Picture& p, const std::vector<u8>& alpha, int ox, int oy) {
    SpriteFrame f;
    f.x = static_cast<u16>(ox);
    f.top = static_cast<u16>(oy);
    f.width = static_cast<u16>(p.width);
    f.last_row = static_cast<u16>(oy + p.height - 1);
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        while (x < p.width) {
            size_t i = static_cast<size_t>(y) * p.width + x;
            // A run ends at a key pixel, at 255 pixels, or where a pixel's blended state differs
            // from the run's, so a 300-pixel opaque row gives runs of 255 and 45; alpha must hold
            // width x height entries.
            if (p.pixels[i] == kKey) {
                ++x;
                continue;
            }
            bool blended = alpha[i] < 255;
            SpriteRun run;
            run.x = static_cast<u16>(ox + x);
            run.y = static_cast<u16>(oy + y);
            run.kind = blended ? 1 : 0;
            while (x < p.width && run.colours.size() < 255) {
                size_t j = static_cast<size_t>(y) * p.width + x;
                if (p.pixels[j] == kKey || (alpha[j] < 255) != blended) break;
                run.colours.push_back(p.pixels[j]);
                // Only blended runs get alphas, one per colour.
                if (blended) run.alphas.push_back(alpha[j]);
                ++x;
            }
            f.runs.push_back(run);
        }
    }
    return f;
}

// A square of side s: a ring of the given width (edge pixels at alpha 128)
// and, filled, a centre; the number written in the centre.
SpriteFrame numbered_square(int s, int ring, int centre, u16 colour, int number, bool edges, int ox, int oy) {
    Picture p(s, s, kKey);
    std::vector<u8> alpha(static_cast<size_t>(s) * s, 255);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // d is the pixel's distance to the nearest edge. Pixels with d below ring form the
            // ring, and with edges the outer two (d 0 and 1) get alpha 128. With s 80 and ring 40,
            // every pixel has d below 40, so icons are solid squares.
            int d = std::min(std::min(x, y), std::min(s - 1 - x, s - 1 - y));
            // A centre of 0 gives no centre square.
            int c0 = (s - centre) / 2;
            bool in_centre = x >= c0 && x < c0 + centre && y >= c0 && y < c0 + centre;
            if (d < ring || in_centre) {
                p.at(x, y) = colour;
                if (edges && d < 2) alpha[static_cast<size_t>(y) * s + x] = 128;
            }
        }
    std::string text = std::to_string(number);
    // The text is taken as 6 x scale pixels per digit and centred. It is drawn after the alpha is
    // set, so digit pixels keep the alpha of their place, and those over key pixels become opaque.
    int scale = centre >= 40 ? 3 : 2;
    int w = static_cast<int>(text.size()) * 6 * scale;
    p.text((s - w) / 2, (s - 7 * scale) / 2, text, rgb565(255, 255, 255), scale);
    return frame_of(p, alpha, ox, oy);
}

}  // namespace

u32 icon_set_item(u8 digit, u8 variant) {
    static const u32 items[6] = {176, 192, 204, 240, 256, 216};
    // Each set takes two items, so variant 1 sits two above variant 0: digit 3's icons are at 204
    // and 206.
    return items[group_index(digit)] + (variant ? 2 : 0);
}
u32 closeup_set_item(u8 digit) {
    static const u32 items[6] = {180, 196, 200, 244, 260, 220};
    return items[group_index(digit)];
}
// Zone shapes use the two items after the close-up set.
u32 zone_shape_set_item(u8 digit) { return closeup_set_item(digit) + 2; }
u32 idle_clip_item(u8 digit, u8 clip) {
    static const u32 clip_b[6] = {170, 186, 226, 234, 250, 210};
    u32 b = clip_b[group_index(digit)];
    // Clip B takes the base, A the next pair and C the pair after that: digit 1 gives A 172, B 170
    // and C 174.
    return clip == 0 ? b + 2 : clip == 1 ? b : b + 4;
}
u32 portrait_set_item(u8 digit) {
    static const u32 items[6] = {168, 184, 224, 232, 248, 208};
    return items[group_index(digit)];
}

std::pair<Bytes, Bytes> split_sprite_set(const Bytes& set) {
    // The frame count comes from the first two bytes, low byte first; a set shorter than two bytes
    // counts as 0 frames.
    size_t frames = set.size() >= 2 ? set[0] | set[1] << 8 : 0;
    // Each frame header is 14 bytes, so 10 frames give a 142-byte header; the split is clamped to
    // the set's size.
    size_t head = std::min(set.size(), 2 + 14 * frames);
    return {Bytes(set.begin(), set.begin() + static_cast<long>(head)),
            Bytes(set.begin() + static_cast<long>(head), set.end())};
}

void put_sprite_pair(Resource000& archive, u32 item, const Bytes& set) {
    auto [head, runs] = split_sprite_set(set);
    archive.items[item] = head;
    archive.items[item + 1] = runs;
    // item_count grows to cover both items and never shrinks.
    if (archive.item_count < item + 2) archive.item_count = item + 2;
}

Bytes icon_sprite_set(u8 digit, u8 variant, int icons) {
    std::vector<SpriteFrame> frames;
    for (int icon = 0; icon < icons; ++icon) {
        u16 c = icon_colour(digit, icon);
        // A nonzero variant greys each icon's colour and keeps the same numbers.
        frames.push_back(numbered_square(80, 40, 0, variant ? grey(c) : c, icon, true, 0, 0));
    }
    return build_sprite_set(frames);
}

Bytes closeup_sprite_set(u8 digit, int icons) {
    std::vector<SpriteFrame> frames;
    for (int icon = 0; icon < icons; ++icon)
        for (int k = 0; k < 7; ++k) {
            // Sizes run 236, 210 ... 80 for k 0 to 6, stored at frame icon x 7 + k.
            int s = 236 - 26 * k;
            frames.push_back(numbered_square(s, 4, 0, icon_colour(digit, icon), icon, true, 0, 0));
        }
    return build_sprite_set(frames);
}

Bytes zone_shape_sprite_set(int icons) {
    std::vector<SpriteFrame> frames;
    for (int icon = 0; icon < icons; ++icon) {
        // The ring and a square in the middle, where the number stands.
        SpriteFrame f = numbered_square(236, 4, 100, rgb565(255, 255, 255), icon, false, 0, 0);
        // Every run is turned white, so the frame gives only the pixels' shape; with centre 100
        // the text uses scale 3 and lies inside the centre square.
        for (SpriteRun& r : f.runs) std::fill(r.colours.begin(), r.colours.end(), rgb565(255, 255, 255));
        frames.push_back(f);
    }
    return build_sprite_set(frames);
}

namespace {

// Panel position of every face frame's box.
constexpr int kPortraitX = 774, kPortraitY = 130;

// The face: an outline, eyes open or closed, a mouth of a height, shifted
// sideways for a tilt, and a marker block that says which frame it is.
SpriteFrame face(u16 colour, bool eyes_closed, int mouth, int tilt, int marker, bool outline) {
    Picture p(250, 300, kKey);
    std::vector<u8> alpha(250 * 300, 255);
    // tilt shifts the whole face sideways from x 40.
    int fx = 40 + tilt, fy = 30;
    if (outline) p.frame_rect(fx, fy, 170, 220, colour);
    for (int e = 0; e < 2; ++e) {
        int ex = fx + 44 + e * 70;
        if (eyes_closed)
            p.fill_rect(ex, fy + 64, 12, 2, rgb565(255, 255, 255));
        else
            p.fill_rect(ex, fy + 60, 12, 8, rgb565(255, 255, 255));
    }
    p.fill_rect(fx + 70, fy + 150, 30, 2 + mouth, rgb565(230, 80, 60));
    // The marker steps 10 pixels along row 280 and repeats every 23 frames: frame 30 puts it at x
    // 80.
    p.fill_rect(10 + (marker % 23) * 10, 280, 6, 6, colour);
    return frame_of(p, alpha, kPortraitX, kPortraitY);
}

}  // namespace

Bytes idle_clip_sprite_set(u8 digit, u8 clip) {
    std::vector<SpriteFrame> frames;
    u16 c = rgb565(100 + clip * 50, 200, 100 + group_index(digit) * 25);
    // Eyes close on frames ending in 5, the mouth height cycles through 11 values and the tilt
    // through -10 to 9; clips have no outline.
    for (int f = 0; f < kIdleClipFrames[clip]; ++f) frames.push_back(face(c, f % 10 == 5, f % 11, (f % 20) - 10, f, false));
    return build_sprite_set(frames);
}

Bytes portrait_sprite_set(u8 digit, int count) {
    std::vector<SpriteFrame> frames;
    u16 c = rgb565(220, 180, 60 + group_index(digit) * 30);
    static const int closed[6] = {64, 75, 86, 97, 105, 113};
    for (int f = 0; f < count; ++f) {
        bool shut = false;
        // Eyes are shut only on the six listed frames.
        for (int k : closed) shut = shut || f == k;
        // The tilt ramps right by 3 a frame over frames 99-104 (frame 101 gives 9) and left over
        // 107-112, reaching 18 either way.
        int tilt = f >= 99 && f <= 104 ? (f - 98) * 3 : f >= 107 && f <= 112 ? -(f - 106) * 3 : 0;
        frames.push_back(face(c, shut, f % 11, tilt, f, true));
    }
    return build_sprite_set(frames);
}

void add_inventory_group(Resource000& a, u8 digit, int icons) {
    // Seven pairs per group; for digit 1 they fill items 170 to 183 without overlap.
    put_sprite_pair(a, icon_set_item(digit, 0), icon_sprite_set(digit, 0, icons));
    put_sprite_pair(a, icon_set_item(digit, 1), icon_sprite_set(digit, 1, icons));
    put_sprite_pair(a, closeup_set_item(digit), closeup_sprite_set(digit, icons));
    put_sprite_pair(a, zone_shape_set_item(digit), zone_shape_sprite_set(icons));
    for (u8 clip = 0; clip < 3; ++clip) put_sprite_pair(a, idle_clip_item(digit, clip), idle_clip_sprite_set(digit, clip));
}

void add_inventory_items(Resource000& a, int icons) {
    for (u8 digit : kInventoryGroups) add_inventory_group(a, digit, icons);
}

void add_demo_shelf(RoomFilePlan& plan) {
    const int w = plan.width;
    // The plan is left untouched unless the background has at least 401 rows of width w and the
    // zones cover it.
    if (plan.background.size() < static_cast<size_t>(w) * 401 || plan.zones.size() < plan.background.size()) return;
    Picture p(w, plan.height);
    p.pixels = plan.background;
    p.fill_rect(120, 250, 160, 151, rgb565(110, 70, 40));
    for (int board = 0; board < 3; ++board) p.fill_rect(120, 290 + board * 50, 160, 6, rgb565(60, 35, 20));
    p.text(150, 262, "REGAL", rgb565(255, 255, 255), 2);
    plan.background = p.pixels;
    // These rows and columns match the drawn cabinet; its zone pixels become kDemoShelfZone, whose
    // hotspot is 6 and whose walk area is 0.
    for (int y = 250; y <= 400; ++y)
        for (int x = 120; x <= 279; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kDemoShelfZone;
    plan.hotspots[kDemoShelfZone] = 6;
    plan.walk_areas[kDemoShelfZone] = 0;
}

}  // namespace forge
