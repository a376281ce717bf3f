// What a chapter's object refresh changes of one object: its inventory icon,
// its pointer shape while held and its name, each change traced as
// `object <id> icon <icon> cursor <cursor> "<name>"`.
#pragma once

#include "platform/types.h"

// Stores the icon, the pointer shape and (unless name is null) the name of
// an object 1-80; traces the object's look when any of the three changed.
// Another object id changes nothing.
void set_object_look(u8 object, u8 icon, u8 cursor, const char* name);
