// The shared room render: one room frame drawn from the room's layer list
// and presented.
//
// A room gives a constant list of layers, drawn back to front: bank layers
// (a sprite set's frame or a run list, each with its frame byte, its
// parallax offset for the scroll drawn and a condition), occluder lists,
// particle groups, the footprints, the effect animations, the head effect
// and the player. A frame in which nothing changed draws nothing. Otherwise
// the player and every layer are erased where they were drawn last and
// drawn again; after a scroll the whole view is blitted, else only the
// rectangles of what changed and the player's.
//
// Trace line: "layer <bank> frame <frame> beyond its <count> frames" the
// first time in a load that a layer (or a render variant) asks for a frame
// its sprite set lacks; nothing is drawn for it.
#pragma once

#include "platform/types.h"

struct RoomDesc;

enum RoomLayerKind : u8 {
    LAYER_SPRITE,            // frame *frame of the sprite set in bank `bank`
    LAYER_RUN_LIST,          // the run list in bank `bank`
    LAYER_OCCLUDERS,         // bank's occluder list painted over the player
    LAYER_PLAYER_OCCLUDERS,  // the player draw itself repaints bank's occluders (player_occluder_bank)
    LAYER_PARTICLES,         // particle group `bank`
    LAYER_FOOTPRINTS,
    LAYER_EFFECTS,      // the effect animations
    LAYER_HEAD_EFFECT,  // next to the player: before it while it faces 0-2 or 6-7, after it while 3-5
    LAYER_PLAYER,       // the player, or the render variant in its place
};

// One entry of a room's layer list. Only the fields a kind reads matter.
struct RoomLayer {
    RoomLayerKind kind;
    u8 bank = 0;               // sprite_pool_offsets index; the group of LAYER_PARTICLES
    const u8* frame = nullptr;  // the sprite layer's frame byte (null: frame 0)
    // The room's redraw flag of the layer: set, the layer's rectangles are
    // blitted; the render clears it. Null: none (a change of frame, offset
    // or condition is seen anyway).
    u8* dirty = nullptr;
    // The layer's x offset for a scroll position (null: none).
    i16 (*parallax_x)(i16 scroll) = nullptr;
    // Drawn only while this holds (null: always); for
    // LAYER_PLAYER_OCCLUDERS, whether the player draw uses the bank.
    bool (*shown)() = nullptr;
    // A sprite layer's frame as a 16-bit value, for sets of more than 256
    // frames (null: `frame`).
    const u16* frame_wide = nullptr;
};

// The longest list the render keeps track of; entries past it are not drawn.
constexpr int kMaxRoomLayers = 32;

// The room render: the function rooms store in room_render_hook.
int room_render();

// Before a room's load: its list becomes the one room_render draws, what
// was drawn last is forgotten and the trace of frames beyond their bank is
// allowed once more. A room with a list (layers not null, or
// `shared_render`) gets room_render as its render hook; its registration
// may store another.
void room_render_install(const RoomDesc& room);
// The same with a bare list, for rooms and tests outside RoomDesc.
void room_render_use(const RoomLayer* layers, u8 count);

// Render variants: up to two (bank, frame) pairs drawn in the player's place
// (at the list's player entry, or last in a list without one). While one is
// set the player is neither erased nor drawn, and its step does not move.
void set_render_variant(u8 bank, u16 frame);
void set_render_variant_pair(u8 bank_a, u16 frame_a, u8 bank_b, u16 frame_b);
// Back to the player: the variant's frames are erased at the next render.
void clear_render_variant();
// How many pairs are set (0: the player is drawn).
u8 render_variant_count();
