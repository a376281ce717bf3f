// The save index and save files.
#pragma once

void read_save_index();
