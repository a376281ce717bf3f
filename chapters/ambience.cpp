#include "chapters/ambience.h"

u16 ambience_countdown;
// STAND-IN until chapter E's room sounds are built: only the countdown that
// the sound snapshot saves.
u16 room_sound_countdown;
