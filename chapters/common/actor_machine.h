// Seated or walking characters of a room as state machines: a record per
// character (state, frame, target, dirty flag, its own tick consumer) and a
// constant table of its states and frame events. The room's per-frame
// routine ticks the machine; a script starts a move with a starter and waits
// for an agreed resting state with wait_actor_state.
//
// Trace: "actor <name> <state> <frame>" whenever a machine enters a state.
#pragma once

#include <initializer_list>

#include "chapters/common/waits.h"
#include "engine/timer.h"
#include "platform/types.h"

struct Actor;

enum ActorStepKind : u8 {
    ACTOR_HOLD,        // the frame stays
    ACTOR_COUNT_UP,    // frame + 1 while below the limit, then the next state
    ACTOR_COUNT_DOWN,  // frame - 1 while above the limit, then the next state
    ACTOR_STEP,        // the room's own step function
};

// A count's limit that is the actor's target instead of a number.
constexpr u16 kActorLimitTarget = 0xFFFF;

struct ActorState {
    ActorStepKind kind = ACTOR_HOLD;
    u16 limit = 0;       // counts: the frame at which the state ends
    u16 next_state = 0;  // counts: the state entered at the limit
    u16 next_frame = 0;  // and its first frame
    void (*step)(Actor& actor) = nullptr;  // ACTOR_STEP
};

// What an event does: the callback (the default), an effect
// play_effect(id, x, y, z, volume, 1), or a room sample
// start_room_sample(id + rand() % choices, x, y).
enum ActorEventKind : u8 {
    ACTOR_EVENT_CALLBACK,
    ACTOR_EVENT_EFFECT,
    ACTOR_EVENT_ROOM_SAMPLE,
};

// Fired when a step of `state` reaches `frame` by a count (or a step
// function's frame change) within the state; entering a state fires
// nothing. State 0xFFFF: any state.
struct ActorEvent {
    u16 state = 0;
    u16 frame = 0;
    void (*fire)(Actor& actor) = nullptr;
    ActorEventKind kind = ACTOR_EVENT_CALLBACK;
    i32 id = 0;
    u8 choices = 1;
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
    f32 volume = 1.0f;
};
constexpr u16 kActorAnyState = 0xFFFF;

struct ActorMachine {
    const char* name;  // the trace name, e.g. "c01_partner"
    const ActorState* states;
    u16 state_count;
    const ActorEvent* events;
    u16 event_count;
};

struct Actor {
    const ActorMachine* machine = nullptr;
    u16 state = 0;
    u16 frame = 0;
    u16 target = 0;
    u32 dirty = 0;
    TickFlag* tick = nullptr;  // its own consumer (room_tick_flag)
};

// Binds the record to its table and takes a consumer of `period_ms` from
// room_tick_flag (at the room's registration or load).
void actor_bind(Actor& actor, const ActorMachine& machine, u32 period_ms = 80);
// A starter: the state, its first frame, the dirty flag (unless `dirty` is
// false); traced.
void actor_start(Actor& actor, u16 state, u16 frame, bool dirty = true);
// One step when the actor's consumer has a tick pending; the state's step,
// the events of the frame reached. Returns whether it stepped. An actor
// without a consumer (not bound) steps every call.
// A count: up, frame + 1 while frame < limit, else the next state at its
// first frame; down, frame - 1 while frame > limit, else likewise. A state
// beyond the table holds.
bool actor_tick(Actor& actor);
// One step now, without the consumer (a step function's own use, tests).
void actor_step(Actor& actor);

// Room frames (the services' wait_until_state, so the rest of the room goes
// on: room_wait_frame, with the room's room_wait_extra ticking its machines)
// until the actor's state is one of `accepted` (tested before each frame). At the bound, `rest`
// (the resting state of the move under way) and `rest_frame` are forced and
// the wait ends with WAIT_TIMED_OUT.
WaitEnd wait_actor_state(Actor& actor, std::initializer_list<u16> accepted, u16 rest, u16 rest_frame,
                         u32 bound_ms = kStateWaitBoundMs);
