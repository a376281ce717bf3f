/*
 * Paints a lever onto a room plan's background and marks the lever's rectangle as a zone. That
 * zone leads to hotspot 7 and walk area 0. The file also supplies the line spoken when the lever
 * is taken.
 */
#include "tools/forge/demo_lever.h"

#include "tools/forge/pictures.h"

namespace forge {

void add_demo_lever(RoomFilePlan& plan) {
    const int w = plan.width;
    // Leaves the plan untouched when the room cannot hold the lever, or when the background or
    // zone map is shorter than width times height, so every write below stays in range.
    if (w <= kDemoLeverX2 || plan.height <= kDemoLeverY2 ||
        plan.background.size() < static_cast<size_t>(w) * plan.height || plan.zones.size() < plan.background.size())
        return;
    Picture p(w, plan.height);
    p.pixels = plan.background;
    // A grey plate with a slot, the handle raised in it.
    p.fill_rect(kDemoLeverX1, kDemoLeverY1, kDemoLeverX2 - kDemoLeverX1 + 1, kDemoLeverY2 - kDemoLeverY1 + 1,
                rgb565(90, 90, 96));
    p.fill_rect(975, 290, 10, 100, rgb565(30, 30, 34));
    p.fill_rect(977, 300, 6, 60, rgb565(170, 150, 60));
    p.fill_rect(966, 292, 28, 14, rgb565(200, 40, 30));
    p.text(950, 380, "HEBEL", rgb565(255, 255, 255), 1);
    plan.background = p.pixels;
    for (int y = kDemoLeverY1; y <= kDemoLeverY2; ++y)
        for (int x = kDemoLeverX1; x <= kDemoLeverX2; ++x)
            plan.zones[static_cast<size_t>(y) * w + x] = kDemoLeverZone;
    plan.hotspots[kDemoLeverZone] = kDemoLeverHotspot;
    plan.walk_areas[kDemoLeverZone] = 0;
}

PhraseLine demo_lever_line() { return {kDemoLeverLineId, "Der Hebel l\xe4sst sich nur schwer bewegen."}; }

}  // namespace forge
