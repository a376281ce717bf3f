// Not built yet: the runner comes with room C01's work; these bodies only let
// the rooms written beside it link.
#include "chapters/common/actor_machine.h"

void actor_bind(Actor& actor, const ActorMachine& machine, u32) { actor.machine = &machine; }
void actor_start(Actor& actor, u16 state, u16 frame, bool dirty) {
    actor.state = state;
    actor.frame = frame;
    if (dirty) actor.dirty = 1;
}
bool actor_tick(Actor&) { return false; }
void actor_step(Actor&) {}
WaitEnd wait_actor_state(Actor& actor, std::initializer_list<u16>, u16 rest, u16 rest_frame, u32) {
    actor_start(actor, rest, rest_frame);
    return WAIT_TIMED_OUT;
}
