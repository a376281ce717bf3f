#include "scene/text_tables.h"

char hotspot_names[41][kTextSlot];
