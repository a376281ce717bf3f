/*
 * Connects the shell's generic save code to game-specific data. install_save_tables puts a
 * pack/unpack pair into each chapter's block slot, points the help fields at the help scene's
 * globals, and installs the hooks that decide whether a saved room can be entered and which
 * chapter it belongs to. It must run before the save index is read.
 */
#include "game/save_setup.h"

#include "chapters/a/common_block.h"
#include "chapters/b/common_block.h"
#include "chapters/c/common_block.h"
#include "chapters/d/common_block.h"
#include "chapters/e/common_block.h"
#include "chapters/g/common_block.h"
#include "engine/room_ids.h"
#include "game/startup.h"
#include "interludes/help_fields.h"
#include "shell/save_state.h"
#include "shell/saves.h"

namespace {

// The table is a template argument rather than a capture, so both lambdas are captureless and each
// instantiation gets its own pack/unpack pair bound to one chapter's story variables.
template <const StoryVariables& table>
SaveBlockLayout layout_of(u16 size) {
    return SaveBlockLayout{size, [](u8* block, u32 n) { pack_story_variables(table, block, n); },
                           [](const u8* block, u32 n) { unpack_story_variables(table, block, n); }};
}

// For example, the main menu's id maps to 0, 9030 maps to 2 through the interlude cases, and 3020
// maps to chapter_of_thousands[3].
u8 chapter_of_saved_room(u16 id) {
    // The main menu has no chapter; interludes and demo rooms belong to the
    // chapter --start-room takes them for.
    if (id / 1000 == kRoomMainMenu / 1000) return 0;
    return chapter_of_start_room(id);
}

}  // namespace

// Slots are indexed by the thousands digit of a room id: 1 A, 2 B, 3 C, 4 D, 5 E, 7 G. Slot 6 and
// slot 0 are left as they are.
void install_save_tables() {
    save_block_layouts[1] = layout_of<chapter_a_story_variables>(kChapterBlockBytes[1]);
    save_block_layouts[2] = layout_of<chapter_b_story_variables>(kChapterBlockBytes[2]);
    save_block_layouts[3] = layout_of<chapter_c_story_variables>(kChapterBlockBytes[3]);
    save_block_layouts[4] = layout_of<chapter_d_story_variables>(kChapterBlockBytes[4]);
    save_block_layouts[5] = layout_of<chapter_e_story_variables>(kChapterBlockBytes[5]);
    save_block_layouts[7] = layout_of<chapter_g_story_variables>(kChapterBlockBytes[7]);
    save_help_fields[0].address = &help_intro_forced;
    save_help_fields[1].address = &help_visit_count;
    save_help_fields[2].address = &help_tip_index;
    save_help_fields[3].address = help_chapter_seen;
    save_help_fields[4].address = &help_code;
    save_help_fields[5].address = hint_given;
    save_room_listed = start_room_listed;
    save_room_chapter = chapter_of_saved_room;
}
