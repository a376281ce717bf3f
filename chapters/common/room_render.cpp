#include "chapters/common/room_render.h"

#include "chapters/common/room_main.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "platform/little_endian.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/walk.h"

namespace {

// Where a bank layer or a variant's pair stands in the work picture.
struct Placement {
    bool shown = false;
    u32 offset = kNoBank;
    u16 frame = 0;
    i16 dx = 0;
    bool operator==(const Placement&) const = default;
};

const RoomLayer* layers = nullptr;
u8 layer_count = 0;
// What each layer showed when it was drawn last; erased from there.
Placement drawn[kMaxRoomLayers];
// This frame's placements.
Placement wanted[kMaxRoomLayers];
// A frame beyond its set was traced for the layer in this load.
bool frame_traced[kMaxRoomLayers];

struct VariantPair {
    u8 bank;
    u16 frame;
};
VariantPair variant[2];
u8 variant_count = 0;
Placement variant_drawn[2];
Placement variant_wanted[2];
bool variant_traced[2];
// The player's image is in the work picture (drawn by the last render).
bool player_drawn = false;

bool has_kind(RoomLayerKind kind) {
    for (u8 i = 0; i < layer_count; ++i)
        if (layers[i].kind == kind) return true;
    return false;
}

u16 set_frame_count(u32 offset) {
    if (sprite_data_bytes(sprite_pool, offset) < 2) return 0;
    return le::Reader(sprite_pool + offset, 2).u16_at(0);
}

u32 bank_offset(u8 bank) { return bank < kSpritePoolBanks ? sprite_pool_offsets[bank] : kNoBank; }

// A sprite set's frame as it would be drawn: nothing when the bank is not
// loaded, or when the frame lies beyond the set (traced once per load).
Placement place_frame(u8 bank, u16 frame, i16 dx, bool* traced) {
    Placement p;
    u32 offset = bank_offset(bank);
    if (offset == kNoBank) return p;
    u16 count = set_frame_count(offset);
    if (frame >= count) {
        if (!*traced) {
            *traced = true;
            trace_line("layer %u frame %u beyond its %u frames", static_cast<unsigned>(bank),
                       static_cast<unsigned>(frame), static_cast<unsigned>(count));
        }
        return p;
    }
    p.shown = true;
    p.offset = offset;
    p.frame = frame;
    p.dx = dx;
    return p;
}

// Where the layer belongs for the given scroll; only bank layers place.
Placement place_layer(u8 i, i16 scroll) {
    const RoomLayer& layer = layers[i];
    if (layer.kind != LAYER_SPRITE && layer.kind != LAYER_RUN_LIST) return {};
    if (layer.shown && !layer.shown()) return {};
    i16 dx = layer.parallax_x ? layer.parallax_x(scroll) : 0;
    if (layer.kind == LAYER_SPRITE) {
        const u16 frame = layer.frame_wide ? *layer.frame_wide : layer.frame ? *layer.frame : 0;
        return place_frame(layer.bank, frame, dx, &frame_traced[i]);
    }
    Placement p;
    p.offset = bank_offset(layer.bank);
    if (p.offset == kNoBank) return p;
    p.shown = true;
    p.dx = dx;
    return p;
}

void place_variant() {
    for (u8 k = 0; k < 2; ++k)
        variant_wanted[k] = k < variant_count ? place_frame(variant[k].bank, variant[k].frame, 0, &variant_traced[k])
                                              : Placement{};
}

// The box of a run list moved by dx, blitted (cut to the view).
void blit_run_list(u32 offset, i16 dx) {
    u32 bytes = sprite_data_bytes(sprite_pool, offset);
    if (bytes < 2) return;
    le::Reader list(sprite_pool + offset, bytes);
    u32 runs = list.u16_at(0);
    size_t at = 2;
    int left = 0x7FFFFFFF, right = -1, top = 0x7FFFFFFF, last_row = -1;
    for (u32 k = 0; k < runs; ++k) {
        if (!list.fits(at, 7)) break;
        int x = list.u16_at(at), y = list.u16_at(at + 2);
        u32 step = list.u8_at(at + 4) == 1 ? 3 : 2;
        u32 count = list.u16_at(at + 5);
        if (!list.fits(at + 7, static_cast<u64>(count) * step)) break;
        at += 7 + static_cast<size_t>(count) * step;
        if (count == 0) continue;
        if (x < left) left = x;
        if (x + static_cast<int>(count) - 1 > right) right = x + static_cast<int>(count) - 1;
        if (y < top) top = y;
        if (y > last_row) last_row = y;
    }
    if (right < left) return;
    blit_room_box(left + dx, right - left + 1, top, last_row);
}

void erase_placement(RoomLayerKind kind, const Placement& p) {
    if (!p.shown) return;
    if (kind == LAYER_RUN_LIST)
        erase_run_list_at(p.offset, p.dx, 0);
    else
        erase_frame_at(sprite_pool, p.offset, p.frame, p.dx, 0);
}

void draw_placement(RoomLayerKind kind, const Placement& p) {
    if (!p.shown) return;
    if (kind == LAYER_RUN_LIST)
        draw_run_list_at(p.offset, p.dx, 0);
    else
        draw_frame_at(sprite_pool, p.offset, p.frame, p.dx, 0);
}

void blit_placement(RoomLayerKind kind, const Placement& p) {
    if (!p.shown) return;
    if (kind == LAYER_RUN_LIST)
        blit_run_list(p.offset, p.dx);
    else
        blit_frame_rect_at(sprite_pool, p.offset, p.frame, p.dx, 0);
}

bool head_effect_behind_player() {
    u8 facing = static_cast<u8>(player_step.facing & 7);
    return facing < 3 || facing > 5;
}

void draw_player_or_variant() {
    if (variant_count) {
        for (const Placement& p : variant_wanted) draw_placement(LAYER_SPRITE, p);
        return;
    }
    if (speech_active || blink_flag)
        draw_player_talking(do_nothing);
    else
        draw_player(do_nothing);
}

// Anything of the list changed since the last render: a layer's flag, its
// place, frame or condition, or the change mark of an effect kind.
bool layers_changed() {
    for (u8 i = 0; i < layer_count; ++i) {
        const RoomLayer& layer = layers[i];
        switch (layer.kind) {
            case LAYER_SPRITE:
            case LAYER_RUN_LIST:
                if ((layer.dirty && *layer.dirty) || place_layer(i, scroll_x) != drawn[i]) return true;
                break;
            case LAYER_PARTICLES:
                if (particles_changed) return true;
                break;
            case LAYER_FOOTPRINTS:
                if (footprints_changed) return true;
                break;
            case LAYER_EFFECTS:
                if (effect_anims_changed) return true;
                break;
            case LAYER_HEAD_EFFECT:
                if (head_effect_changed) return true;
                break;
            default: break;
        }
    }
    return false;
}

bool variant_changed() {
    place_variant();
    return !(variant_wanted[0] == variant_drawn[0] && variant_wanted[1] == variant_drawn[1]);
}

}  // namespace

void room_render_use(const RoomLayer* list, u8 count) {
    layers = list;
    layer_count = list ? (count > kMaxRoomLayers ? kMaxRoomLayers : count) : 0;
    for (int i = 0; i < kMaxRoomLayers; ++i) {
        drawn[i] = wanted[i] = Placement{};
        frame_traced[i] = false;
    }
    variant_count = 0;
    for (int k = 0; k < 2; ++k) {
        variant_drawn[k] = variant_wanted[k] = Placement{};
        variant_traced[k] = false;
    }
    player_drawn = false;
}

void room_render_install(const RoomDesc& room) {
    room_render_use(room.layers, room.layer_count);
    if (room.layers || room.shared_render) room_render_hook = room_render;
}

void set_render_variant(u8 bank, u16 frame) {
    variant[0] = {bank, frame};
    variant_count = 1;
}

void set_render_variant_pair(u8 bank_a, u16 frame_a, u8 bank_b, u16 frame_b) {
    variant[0] = {bank_a, frame_a};
    variant[1] = {bank_b, frame_b};
    variant_count = 2;
}

void clear_render_variant() { variant_count = 0; }

u8 render_variant_count() { return variant_count; }

int room_render() {
    const bool shows_player = has_kind(LAYER_PLAYER);
    const bool player_changed = shows_player && (player_redraw_flag || blink_flag);
    if (!redraw_request && !player_changed && !chapter_check_flag && scroll_x == drawn_scroll_x &&
        scroll_y == drawn_scroll_y && !variant_changed() && !layers_changed())
        return 0;

    // Everything drawn last is erased where it was drawn: a parallax layer at
    // the scroll it was drawn for, whatever drawn_scroll_x says now. This
    // comes before the player's next step moves the camera: the particles,
    // footprints and head effect are drawn and erased only inside the view,
    // so they must go while the view is where they were drawn.
    for (u8 i = 0; i < layer_count; ++i) erase_placement(layers[i].kind, drawn[i]);
    for (const Placement& p : variant_drawn) erase_placement(LAYER_SPRITE, p);
    if (has_kind(LAYER_PARTICLES)) erase_particles();
    if (has_kind(LAYER_FOOTPRINTS)) erase_footprints();
    if (has_kind(LAYER_EFFECTS)) erase_effect_anims();
    const bool head = has_kind(LAYER_HEAD_EFFECT);
    if (head) erase_head_effect();

    // The player: its old place erased and its next step loaded, unless a
    // variant stands in its place (then it goes once, when the variant comes).
    const bool player_shown = shows_player && !variant_count;
    if (player_shown || player_drawn) erase_player_and_load_step();

    // Back to front, for the scroll this frame shows.
    for (u8 i = 0; i < layer_count; ++i) wanted[i] = place_layer(i, scroll_x);
    place_variant();
    bool variant_placed = false;
    for (u8 i = 0; i < layer_count; ++i) {
        const RoomLayer& layer = layers[i];
        switch (layer.kind) {
            case LAYER_SPRITE:
            case LAYER_RUN_LIST: draw_placement(layer.kind, wanted[i]); break;
            case LAYER_OCCLUDERS:
                if (bank_offset(layer.bank) != kNoBank && (!layer.shown || layer.shown()))
                    draw_occluders_over_player(bank_offset(layer.bank));
                break;
            case LAYER_PLAYER_OCCLUDERS:
                player_occluder_bank = !layer.shown || layer.shown() ? static_cast<i16>(layer.bank) : -1;
                break;
            case LAYER_PARTICLES: draw_particle_group(static_cast<i8>(layer.bank)); break;
            case LAYER_FOOTPRINTS: draw_footprints(); break;
            case LAYER_EFFECTS: draw_effect_anims(); break;
            case LAYER_HEAD_EFFECT:
                if (!shows_player) draw_head_effect();
                break;
            case LAYER_PLAYER: {
                bool behind = head_effect_behind_player();
                if (head && behind) draw_head_effect();
                if (player_shown || variant_count) draw_player_or_variant();
                variant_placed = true;
                if (head && !behind) draw_head_effect();
                break;
            }
        }
    }
    if (!variant_placed && variant_count) draw_player_or_variant();

    // The whole view after a scroll (32767 forces it), else the rectangles.
    const bool whole = scroll_x != drawn_scroll_x || scroll_y != drawn_scroll_y;
    if (whole) {
        blit_view();
        drawn_scroll_x = scroll_x;
        drawn_scroll_y = scroll_y;
        view_redrawn = 1;
    } else {
        view_redrawn = 0;
        for (u8 i = 0; i < layer_count; ++i) {
            const RoomLayer& layer = layers[i];
            if (layer.kind != LAYER_SPRITE && layer.kind != LAYER_RUN_LIST) continue;
            if (!(layer.dirty && *layer.dirty) && wanted[i] == drawn[i]) continue;
            blit_placement(layer.kind, drawn[i]);
            blit_placement(layer.kind, wanted[i]);
        }
        for (int k = 0; k < 2; ++k) {
            if (variant_wanted[k] == variant_drawn[k]) continue;
            blit_placement(LAYER_SPRITE, variant_drawn[k]);
            blit_placement(LAYER_SPRITE, variant_wanted[k]);
        }
    }
    // The effect kinds' blits also move their previous places on.
    if (has_kind(LAYER_PARTICLES) && particles_changed) blit_particles();
    if (has_kind(LAYER_FOOTPRINTS) && footprints_changed) blit_footprints();
    if (has_kind(LAYER_EFFECTS) && effect_anims_changed) blit_effect_anims();
    if (head && head_effect_changed) blit_head_effect();
    if ((player_shown || player_drawn) && !whole) blit_player_rect();

    if (variant_count)
        redraw_request = 0;
    else
        advance_player_step();
    player_drawn = player_shown;
    for (u8 i = 0; i < layer_count; ++i) {
        drawn[i] = wanted[i];
        if (layers[i].dirty) *layers[i].dirty = 0;
    }
    for (int k = 0; k < 2; ++k) variant_drawn[k] = variant_wanted[k];
    if (shows_player) player_redraw_flag = 0;
    if (has_kind(LAYER_PARTICLES)) particles_changed = 0;
    if (has_kind(LAYER_FOOTPRINTS)) footprints_changed = 0;
    if (has_kind(LAYER_EFFECTS)) effect_anims_changed = 0;
    if (head) head_effect_changed = 0;
    present_frame();
    return 0;
}
