// What every chapter's common block does for its objects, shared by the
// chapters whose own common block is not written yet.
#pragma once

#include "platform/types.h"

// STAND-IN until each chapter's common block is written: the new-game
// values of objects 1..count (state 2, label mode 1, handler slot 49 + i,
// the default reply between any two of them; object 0's state 0).
void stand_in_initial_values(u8 count);
// STAND-IN until each chapter's common block is written: handler slots
// 0-300 empty, then slots 2-37 the stock replies.
void stand_in_init_objects();
