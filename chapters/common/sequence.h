// The clip and sequence player of scripted moves and room animations: a
// step counter on a tick consumer of the room, the frames of the clip bank
// and of the layers it drives taken per step from tables, events fired at
// fixed steps, and each step drawn through a render variant that draws the
// clip's (bank, frame) in the player's place (the player is then neither
// erased nor drawn).
//
// Steps run 0..steps: step 0 is drawn at once, each tick of the consumer
// moves one step on, and the player ends after the pass that drew the last
// step. A step's frame is its table's entry; past the table's length (or
// without one) it is step - 1, never below 0: 0, 0, 1, 2, ...
// Each pass: the ambience tick, the room's layer updates, the render
// variant, pump_frame.
//
// Trace: "sequence <bank> <steps>" when a sequence starts.
#pragma once

#include "chapters/common/room_frame.h"
#include "engine/timer.h"
#include "platform/types.h"

enum SequenceEventKind : u8 {
    SEQ_EFFECT,       // play_effect(id + rand() % choices, x, y, z, volume, 1)
    SEQ_ROOM_SAMPLE,  // start_room_sample(id + rand() % choices, x, y)
    SEQ_LINE,         // say_phrase(bank, id, variant), not waited for
    SEQ_CALLBACK,     // callback()
};

// An event fires each time its step is reached (a step inside a loop of
// the sequence at every round), unless it is marked `once`.
struct SequenceEvent {
    u16 step;
    SequenceEventKind kind;
    i32 id = 0;
    u8 choices = 1;  // effects and room samples: how many entries from id on to choose from
    u8 bank = 1;     // lines: 0 global, 1 the room's
    u8 variant = 0;  // lines
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
    f32 volume = 1.0f;  // effects
    void (*callback)() = nullptr;
    bool once = false;  // fired the first time its step is reached only
};

// A loop inside a sequence: once step `at` was drawn, the tick that would
// bring the step after it sends the counter back to `to` (an earlier step)
// instead, while `holds` answers true (null: always), at most `repeats`
// times a run (the rounds are counted for the whole run, also where loops
// lie inside each other); then the sequence goes on past `at`. The steps
// from `to` on are set again and their events fire again. The last step
// ends the sequence, so `at` lies below it; a jump forward is none.
struct SequenceJump {
    u16 at;
    u16 to;
    u16 repeats;
    bool (*holds)() = nullptr;
};

// A layer the sequence drives: a room animation's frame byte and redraw flag.
struct SequenceLayer {
    u8* frame;
    u8* redraw;          // set to 1 at each step (null: none)
    const u8* frames;    // frame per step (null: step - 1)
    u16 frame_count;     // entries of `frames`
};

struct Sequence {
    u8 bank = 0;   // the clip's bank of the room file
    u16 steps = 0;  // the last step
    const u16* frames = nullptr;  // the clip's frame per step (null: step - 1)
    u16 frame_count = 0;
    const SequenceLayer* layers = nullptr;
    u8 layer_count = 0;
    const SequenceEvent* events = nullptr;
    u8 event_count = 0;
    // The step counter's consumer, from room_tick_flag at the room's
    // registration (null: a step every pass).
    TickFlag* tick = nullptr;
    // A set skip_flag, tested before each pass, jumps to the end state: the
    // last step's frames set and drawn, no further events.
    bool skippable = true;
    void (*layer_update)() = nullptr;
    // The render variant (null: render_clip_in_players_place).
    int (*render)(u8 bank, u16 frame) = nullptr;
    // Whether each pass runs the room's ambience tick first (a few moves
    // run only the room's own routines).
    bool runs_ambience = true;
    // After the last step was drawn the sequence goes on (its last frame
    // shown, layer_update still run) while this holds: a line still spoken,
    // a layer still moving. Null: it ends at once.
    bool (*holds)() = nullptr;
    // Where the pace changes within the sequence: the consumer of the tick
    // that brings the step after `step` (null: `tick` throughout).
    TickFlag* (*tick_after)(u16 step) = nullptr;
    // The step drawn at once: 1 for a counter that runs from 1 (at most `steps`).
    u16 first_step = 0;
    // Loops inside the sequence (at most 8 are followed).
    const SequenceJump* jumps = nullptr;
    u8 jump_count = 0;
    // An opening phase before the counter starts (a lead-in on one picture
    // of the clip): each pass runs the ambience tick, `opening` (true on
    // its first pass, so that it can set itself up), the layer update and
    // the render of `opening_frame`, then pump_frame, until `opening`
    // answers false; that pass draws nothing. A skip during it ends the
    // sequence in its end state. The counter's first tick comes after it.
    bool (*opening)(bool first_pass) = nullptr;
    u16 opening_frame = 0;
};

// Plays a sequence: WAIT_DONE after its last step was drawn, WAIT_SKIPPED
// after a skip drew its end state, WAIT_LEFT on a quit or room_id 255.
WaitEnd run_sequence(const Sequence& sequence);

// The frame of a step: the table's entry while the step is inside it, else
// step - 1 (0 for step 0).
u16 sequence_frame(const u16* table, u16 count, u16 step);

// A frame count of a bank of the room (0 when not loaded or not a set).
u16 room_bank_frames(u8 bank);

// The small render variant: the clip's last frame erased, its new frame
// drawn at its own place in the room, both rectangles shown, the frame
// presented. A frame beyond the bank draws nothing. The room renderer's own
// variant (its layer list with the clip in the player's place) is the one
// rooms pass once the shared renderer has it.
int render_clip_in_players_place(u8 bank, u16 frame);

// Before a room registers: the last room's tick consumers are freed and its
// music hand-over forgotten, unless the registering room is one the
// hand-over keeps (music_handover.h).
void release_room_services();
