/*
 * Steps table-driven character state machines (counting frames up or down toward a limit, or
 * calling a room's step function) and fires the events tied to the frame each step reaches.
 * actor_tick gates actor_step on the actor's own tick consumer; a state change from a count or a
 * starter goes through a trace of the new state and fires no events. wait_actor_state installs a
 * StateWait as current_wait, so the shared test and force functions passed to wait_until_state
 * read the innermost wait and the enclosing one is restored afterwards.
 */
#include "chapters/common/actor_machine.h"

#include <cstdlib>

#include "engine/sound.h"
#include "engine/trace.h"

namespace {

void trace_state(const Actor& actor) {
    trace_line("actor %s %u %u", actor.machine && actor.machine->name ? actor.machine->name : "?",
               static_cast<unsigned>(actor.state), static_cast<unsigned>(actor.frame));
}

// Unlike actor_start, always marks the actor dirty, because a count reaching its limit must redraw
// the new state's first frame.
void enter(Actor& actor, u16 state, u16 frame) {
    actor.state = state;
    actor.frame = frame;
    actor.dirty = 1;
    trace_state(actor);
}

// An event matches when its state is the actor's or kActorAnyState and its frame equals the
// current frame exactly, so every matching entry fires, in table order.
void fire_events(Actor& actor) {
    const ActorMachine* m = actor.machine;
    if (!m || !m->events) return;
    const u16 state = actor.state;
    const u16 frame = actor.frame;
    for (u16 i = 0; i < m->event_count; ++i) {
        const ActorEvent& e = m->events[i];
        if ((e.state != kActorAnyState && e.state != state) || e.frame != frame) continue;
        switch (e.kind) {
            case ACTOR_EVENT_CALLBACK:
                if (e.fire) e.fire(actor);
                break;
            case ACTOR_EVENT_EFFECT:
                play_effect(e.id, e.x, e.y, e.z, e.volume, 1);
                break;
            case ACTOR_EVENT_ROOM_SAMPLE:
                // With choices 3 and id 10, the sample is 10, 11 or 12; choices of 0 or 1 always
                // give id.
                start_room_sample(static_cast<i8>(e.id + (e.choices > 1 ? std::rand() % e.choices : 0)), e.x, e.y);
                break;
        }
    }
}

// The waits in progress (a forcing step or a room frame may wait on
// another machine).
struct StateWait {
    Actor* actor;
    std::initializer_list<u16> accepted;
    u16 rest, rest_frame;
};
// Null when no wait runs; set only for the length of a wait_actor_state call.
StateWait* current_wait;

bool accepted_reached() {
    for (u16 s : current_wait->accepted)
        if (current_wait->actor->state == s) return true;
    return false;
}

void force_rest() { actor_start(*current_wait->actor, current_wait->rest, current_wait->rest_frame); }

}  // namespace

void actor_bind(Actor& actor, const ActorMachine& machine, u32 period_ms) {
    actor.machine = &machine;
    // The consumer stays null until binding, and actor_tick steps an unbound actor on every call.
    actor.tick = room_tick_flag(period_ms);
}

void actor_start(Actor& actor, u16 state, u16 frame, bool dirty) {
    actor.state = state;
    actor.frame = frame;
    if (dirty) actor.dirty = 1;
    trace_state(actor);
}

bool actor_tick(Actor& actor) {
    if (actor.tick && !take_tick(*actor.tick)) return false;
    actor_step(actor);
    return true;
}

void actor_step(Actor& actor) {
    const ActorMachine* m = actor.machine;
    if (!m || !m->states || actor.state >= m->state_count) return;
    const ActorState& s = m->states[actor.state];
    // With kActorLimitTarget the limit is actor.target, so one state can count to a frame chosen
    // at run time.
    const u16 limit = s.limit == kActorLimitTarget ? actor.target : s.limit;
    switch (s.kind) {
        case ACTOR_HOLD:
            return;
        // E.g. limit 5: frame 3 steps to 4 and fires frame 4's events; at frame 5 the next step
        // enters next_state at next_frame.
        case ACTOR_COUNT_UP:
            if (actor.frame < limit) {
                ++actor.frame;
                actor.dirty = 1;
                fire_events(actor);
            } else {
                enter(actor, s.next_state, s.next_frame);
            }
            return;
        case ACTOR_COUNT_DOWN:
            if (actor.frame > limit) {
                --actor.frame;
                actor.dirty = 1;
                fire_events(actor);
            } else {
                enter(actor, s.next_state, s.next_frame);
            }
            return;
        case ACTOR_STEP: {
            if (!s.step) return;
            const u16 state = actor.state;
            const u16 frame = actor.frame;
            s.step(actor);
            // A step function that changed state gets only the trace, with no events; one that
            // changed only the frame fires that frame's events.
            if (actor.state != state)
                trace_state(actor);
            else if (actor.frame != frame)
                fire_events(actor);
            return;
        }
    }
}

WaitEnd wait_actor_state(Actor& actor, std::initializer_list<u16> accepted, u16 rest, u16 rest_frame,
                         u32 bound_ms) {
    StateWait wait{&actor, accepted, rest, rest_frame};
    StateWait* outer = current_wait;
    current_wait = &wait;
    // A nested wait changes current_wait while it runs; each test and force
    // reads the innermost one, which is this one again once it returns.
    WaitEnd end = wait_until_state(accepted_reached, bound_ms, force_rest);
    current_wait = outer;
    return end;
}
