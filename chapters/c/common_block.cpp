/*
 * Holds chapter C's story variables and the byte offset of each in the chapter's saved block. It
 * also maps the panel's switch numbers onto those variables. It sets the new-game object tables,
 * in which each object's look and each combination names a handler slot. init_objects fills slots
 * 50-75 with the looks and combinations here. The refresh picks the tube's name and sentence, and
 * the pet's and butter's looks, from object_story_state. Handlers that change that state call the
 * refresh themselves, so the inventory shows the new name at once.
 */
#include "chapters/c/common_block.h"

#include <cstring>

#include "chapters/common/object_look.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "shell/chapter_start.h"

// --- the story variables ---------------------------------------------------------------------

u8 c01_visited, c01_topic_count;
// Sixteen single-byte entries fill offsets 2-17, which is why c03_flags starts at 18.
u8 c02_flags[16];
u8 c03_flags[32];
// A u16 takes two bytes (50-51), so the next row is at 52.
u16 c03_topic5_chosen;
u8 c03_topic5_gate;
u8 c04_music_started, c04_name_known, room_c04_state, c04_first_talk_done, c04_look_name_said, c04_object5_given,
    c04_story_stage, c04_phase2_talk_done, c04_cable_pulled, c04_cable_cut, c04_cable_end_untied, c04_board_drawn,
    c04_board_looked, c04_answer_variant, c04_exit_looked;
u8 c05b_flags[23];
u16 c05_talk_return, c05_quay_return;
u8 c05_loop7_phase;
u16 c05_loop7_frame;
u8 c05_loop5_state;
u16 c05_loop5_frame, c05_anim21_frame, c05_loop15_frame, c05_sequence_step;
u8 c05b_extra_topic_flag;
u16 c09_character_state, c09_character_frame, c09_layer_frame;
// Each u32 takes four bytes: offsets 114, 118 and 122.
u32 c09_overlay_on, c09_summon_request, c09_pose_hold_ticks;
u8 c09_callout_seconds;
u8 c09_first_visit_done, c09_return_pending, c09_vehicle_looked, c09_vehicle_used, c09_vehicle_ready, c09_cable_flag,
    c09_palm_looked, c09_palm_used, c09_book_looked, c09_book_photo_stage, c09_rope_given, c09_talked, c09_rope_topic,
    c09_topic_flag, c09_powder_allowed, c09_weapons_topic_done;
u8 c09_conversation_gate, c09_conversation_block;
// Eleven entries at 145-155, so c10_bull_frame sits at 156.
u8 c10_flags[11];
u8 c10_bull_frame, c10_block9_frame;
u16 c10_hatch_frame, c10_closeup_frame, c10_prop_frame, c10_sequence_step;
u8 c11_arrival_said, c11_behind_board_seen, c11_object10_received, c11_board_used, c11_doll_looked,
    c11_platform_object1_done, c11_object8_done, c11_platform_looked_twice, c11_closeup_seen, c11_slot_looked,
    c11_slot_used, c11_manual_looked, c11_slot_tried;
u8 c11_layer15_frame, c11_layer17_frame;
// Seventeen bytes at 181-197. They are written as five part rows so that entries 7, 9 and 10 can
// start on while the rest start off.
u8 c12_flags[17];
u8 c13_flags[4];
u8 room_c14_long_scene_done, room_c14_object3_placed, room_c14_hotspot1_done, room_c14_hotspot2_looked,
    room_c14_hotspot2_tried, room_c14_exit3_looked, room_c14_hotspot4_tried, room_c14_hotspot5_used;
u8 room_c15_intro_done, room_c15_exit6_used, room_c15_exit7_used, room_c15_exit6_looked, room_c15_exit7_looked,
    room_c15_exit12_used;
u8 room_c16_state, chapter_c_reached_c20;
u8 panel_switch_3, panel_lever, panel_load;
u8 panel_visited, panel_hotspot8_looked, panel_second_speaker_intro_done, panel_lever_dropped,
    panel_first_speaker_reacted, panel_tripped;
u8 room_c18_visited, room_c18_shell_taken, c18_flag_a, c18_flag_b, room_c18_figure_looked, room_c18_figure_used,
    room_c18_partner_met, room_c18_shell_looked, room_c18_heap_looked, room_c18_altar_stage, room_c18_altar_used,
    room_c18_goodbye_said, room_c18_talk_flag_6d, room_c18_talk_flag_6e;
u8 room_c19_scene_seen, room_c19_phone_variant, room_c19_hidden_tried, room_c19_camp_looked, room_c19_notebook_used,
    room_c19_choice_a, room_c19_choice_b, room_c19_notebook_looked, room_c19_choice_a_told, room_c19_choice_b_told;
u8 room_c20_visited, room_c20_head_scene_done, room_c20_path_looked, room_c20_hut_commented, room_c20_graves_looked,
    room_c20_jungle_tried, room_c20_graves_use_count, room_c20_graves_dug, room_c20_idol_text, room_c20_head_text_a,
    room_c20_head_text_b;
u8 room_c21_visited, room_c21_console_stage, room_c21_toy_used, room_c21_door_remarks, room_c21_plush_looked,
    room_c21_console_looked;
// Four bytes, 268-271, before room_c03_flag_c at 272.
u8 room_c21_answers_used[4];
u8 room_c03_flag_c, chapter_c_topic_c, room_c10_flag_a;

namespace {

// Switches 1, 2, 5, 6 and 7 of the panel, as entries of c12_flags.
constexpr u8 kDistributorFirst = 6;
// The start value of a variable that a new game begins with set.
constexpr u8 kOn = 1;

// A row for a part of an array: the panel switches in c12_flags start on,
// the entries around them off.
constexpr StoryVariable part_row(const char* name, u8* first, u16 count, u16 offset, u32 start) {
    // One row covers `count` entries of an array from `first`, placed at `offset`, all with the
    // same start value. This lets one array be split into runs with different start values, as
    // c12_flags is.
    return StoryVariable{name, first, 1, count, offset, start};
}

// In block order; bytes 275-837 stay 0. The five switches a new game starts
// with on: 2, 3, 4 (the lever), 6 and 7.
constexpr StoryVariable kVariables[] = {
    story_row("c01_visited", c01_visited, 0),
    story_row("c01_topic_count", c01_topic_count, 1),
    story_row("c02_flags", c02_flags, 2),
    story_row("c03_flags", c03_flags, 18),
    story_row("c03_topic5_chosen", c03_topic5_chosen, 50),
    story_row("c03_topic5_gate", c03_topic5_gate, 52),
    story_row("c04_music_started", c04_music_started, 53),
    story_row("c04_name_known", c04_name_known, 54),
    story_row("room_c04_state", room_c04_state, 55),
    story_row("c04_first_talk_done", c04_first_talk_done, 56),
    story_row("c04_look_name_said", c04_look_name_said, 57),
    story_row("c04_object5_given", c04_object5_given, 58),
    story_row("c04_story_stage", c04_story_stage, 59),
    story_row("c04_phase2_talk_done", c04_phase2_talk_done, 60),
    story_row("c04_cable_pulled", c04_cable_pulled, 61),
    story_row("c04_cable_cut", c04_cable_cut, 62),
    story_row("c04_cable_end_untied", c04_cable_end_untied, 63),
    story_row("c04_board_drawn", c04_board_drawn, 64),
    story_row("c04_board_looked", c04_board_looked, 65),
    story_row("c04_answer_variant", c04_answer_variant, 66),
    story_row("c04_exit_looked", c04_exit_looked, 67),
    story_row("c05b_flags", c05b_flags, 68),
    story_row("c05_talk_return", c05_talk_return, 91),
    story_row("c05_quay_return", c05_quay_return, 93),
    story_row("c05_loop7_phase", c05_loop7_phase, 95),
    story_row("c05_loop7_frame", c05_loop7_frame, 96),
    story_row("c05_loop5_state", c05_loop5_state, 98),
    story_row("c05_loop5_frame", c05_loop5_frame, 99),
    story_row("c05_anim21_frame", c05_anim21_frame, 101),
    story_row("c05_loop15_frame", c05_loop15_frame, 103),
    story_row("c05_sequence_step", c05_sequence_step, 105),
    story_row("c05b_extra_topic_flag", c05b_extra_topic_flag, 107),
    story_row("c09_character_state", c09_character_state, 108),
    story_row("c09_character_frame", c09_character_frame, 110),
    story_row("c09_layer_frame", c09_layer_frame, 112),
    story_row("c09_overlay_on", c09_overlay_on, 114),
    story_row("c09_summon_request", c09_summon_request, 118),
    story_row("c09_pose_hold_ticks", c09_pose_hold_ticks, 122),
    story_row("c09_callout_seconds", c09_callout_seconds, 126),
    story_row("c09_first_visit_done", c09_first_visit_done, 127),
    story_row("c09_return_pending", c09_return_pending, 128),
    story_row("c09_vehicle_looked", c09_vehicle_looked, 129),
    story_row("c09_vehicle_used", c09_vehicle_used, 130),
    story_row("c09_vehicle_ready", c09_vehicle_ready, 131),
    story_row("c09_cable_flag", c09_cable_flag, 132),
    story_row("c09_palm_looked", c09_palm_looked, 133),
    story_row("c09_palm_used", c09_palm_used, 134),
    story_row("c09_book_looked", c09_book_looked, 135),
    story_row("c09_book_photo_stage", c09_book_photo_stage, 136),
    story_row("c09_rope_given", c09_rope_given, 137),
    story_row("c09_talked", c09_talked, 138),
    story_row("c09_rope_topic", c09_rope_topic, 139),
    story_row("c09_topic_flag", c09_topic_flag, 140),
    story_row("c09_powder_allowed", c09_powder_allowed, 141),
    story_row("c09_weapons_topic_done", c09_weapons_topic_done, 142),
    story_row("c09_conversation_gate", c09_conversation_gate, 143),
    story_row("c09_conversation_block", c09_conversation_block, 144),
    story_row("c10_flags", c10_flags, 145),
    story_row("c10_bull_frame", c10_bull_frame, 156),
    story_row("c10_block9_frame", c10_block9_frame, 157),
    story_row("c10_hatch_frame", c10_hatch_frame, 158),
    story_row("c10_closeup_frame", c10_closeup_frame, 160),
    story_row("c10_prop_frame", c10_prop_frame, 162),
    story_row("c10_sequence_step", c10_sequence_step, 164),
    story_row("c11_arrival_said", c11_arrival_said, 166),
    story_row("c11_behind_board_seen", c11_behind_board_seen, 167),
    story_row("c11_object10_received", c11_object10_received, 168),
    story_row("c11_board_used", c11_board_used, 169),
    story_row("c11_doll_looked", c11_doll_looked, 170),
    story_row("c11_platform_object1_done", c11_platform_object1_done, 171),
    story_row("c11_object8_done", c11_object8_done, 172),
    story_row("c11_platform_looked_twice", c11_platform_looked_twice, 173),
    story_row("c11_closeup_seen", c11_closeup_seen, 174),
    story_row("c11_slot_looked", c11_slot_looked, 175),
    story_row("c11_slot_used", c11_slot_used, 176),
    story_row("c11_manual_looked", c11_manual_looked, 177),
    story_row("c11_slot_tried", c11_slot_tried, 178),
    story_row("c11_layer15_frame", c11_layer15_frame, 179),
    story_row("c11_layer17_frame", c11_layer17_frame, 180),
    part_row("c12_flags[0-6]", &c12_flags[0], 7, 181, 0),
    part_row("c12_flags[7]", &c12_flags[7], 1, 188, kOn),
    part_row("c12_flags[8]", &c12_flags[8], 1, 189, 0),
    part_row("c12_flags[9-10]", &c12_flags[9], 2, 190, kOn),
    part_row("c12_flags[11-16]", &c12_flags[11], 6, 192, 0),
    story_row("c13_flags", c13_flags, 198),
    story_row("room_c14_long_scene_done", room_c14_long_scene_done, 202),
    story_row("room_c14_object3_placed", room_c14_object3_placed, 203),
    story_row("room_c14_hotspot1_done", room_c14_hotspot1_done, 204),
    story_row("room_c14_hotspot2_looked", room_c14_hotspot2_looked, 205),
    story_row("room_c14_hotspot2_tried", room_c14_hotspot2_tried, 206),
    story_row("room_c14_exit3_looked", room_c14_exit3_looked, 207),
    story_row("room_c14_hotspot4_tried", room_c14_hotspot4_tried, 208),
    story_row("room_c14_hotspot5_used", room_c14_hotspot5_used, 209),
    story_row("room_c15_intro_done", room_c15_intro_done, 210),
    story_row("room_c15_exit6_used", room_c15_exit6_used, 211),
    story_row("room_c15_exit7_used", room_c15_exit7_used, 212),
    story_row("room_c15_exit6_looked", room_c15_exit6_looked, 213),
    story_row("room_c15_exit7_looked", room_c15_exit7_looked, 214),
    story_row("room_c15_exit12_used", room_c15_exit12_used, 215),
    story_row("room_c16_state", room_c16_state, 216),
    story_row("chapter_c_reached_c20", chapter_c_reached_c20, 217),
    story_row("panel_switch_3", panel_switch_3, 218, kOn),
    story_row("panel_lever", panel_lever, 219, kOn),
    story_row("panel_load", panel_load, 220),
    story_row("panel_visited", panel_visited, 221),
    story_row("panel_hotspot8_looked", panel_hotspot8_looked, 222),
    story_row("panel_second_speaker_intro_done", panel_second_speaker_intro_done, 223),
    story_row("panel_lever_dropped", panel_lever_dropped, 224),
    story_row("panel_first_speaker_reacted", panel_first_speaker_reacted, 225),
    story_row("panel_tripped", panel_tripped, 226),
    story_row("room_c18_visited", room_c18_visited, 227),
    story_row("room_c18_shell_taken", room_c18_shell_taken, 228),
    story_row("c18_flag_a", c18_flag_a, 229),
    story_row("c18_flag_b", c18_flag_b, 230),
    story_row("room_c18_figure_looked", room_c18_figure_looked, 231),
    story_row("room_c18_figure_used", room_c18_figure_used, 232),
    story_row("room_c18_partner_met", room_c18_partner_met, 233),
    story_row("room_c18_shell_looked", room_c18_shell_looked, 234),
    story_row("room_c18_heap_looked", room_c18_heap_looked, 235),
    story_row("room_c18_altar_stage", room_c18_altar_stage, 236),
    story_row("room_c18_altar_used", room_c18_altar_used, 237),
    story_row("room_c18_goodbye_said", room_c18_goodbye_said, 238),
    story_row("room_c18_talk_flag_6d", room_c18_talk_flag_6d, 239),
    story_row("room_c18_talk_flag_6e", room_c18_talk_flag_6e, 240),
    story_row("room_c19_scene_seen", room_c19_scene_seen, 241),
    story_row("room_c19_phone_variant", room_c19_phone_variant, 242),
    story_row("room_c19_hidden_tried", room_c19_hidden_tried, 243),
    story_row("room_c19_camp_looked", room_c19_camp_looked, 244),
    story_row("room_c19_notebook_used", room_c19_notebook_used, 245),
    story_row("room_c19_choice_a", room_c19_choice_a, 246),
    story_row("room_c19_choice_b", room_c19_choice_b, 247),
    story_row("room_c19_notebook_looked", room_c19_notebook_looked, 248),
    story_row("room_c19_choice_a_told", room_c19_choice_a_told, 249),
    story_row("room_c19_choice_b_told", room_c19_choice_b_told, 250),
    story_row("room_c20_visited", room_c20_visited, 251),
    story_row("room_c20_head_scene_done", room_c20_head_scene_done, 252),
    story_row("room_c20_path_looked", room_c20_path_looked, 253),
    story_row("room_c20_hut_commented", room_c20_hut_commented, 254),
    story_row("room_c20_graves_looked", room_c20_graves_looked, 255),
    story_row("room_c20_jungle_tried", room_c20_jungle_tried, 256),
    story_row("room_c20_graves_use_count", room_c20_graves_use_count, 257),
    story_row("room_c20_graves_dug", room_c20_graves_dug, 258),
    story_row("room_c20_idol_text", room_c20_idol_text, 259),
    story_row("room_c20_head_text_a", room_c20_head_text_a, 260),
    story_row("room_c20_head_text_b", room_c20_head_text_b, 261),
    story_row("room_c21_visited", room_c21_visited, 262),
    story_row("room_c21_console_stage", room_c21_console_stage, 263),
    story_row("room_c21_toy_used", room_c21_toy_used, 264),
    story_row("room_c21_door_remarks", room_c21_door_remarks, 265),
    story_row("room_c21_plush_looked", room_c21_plush_looked, 266),
    story_row("room_c21_console_looked", room_c21_console_looked, 267),
    story_row("room_c21_answers_used", room_c21_answers_used, 268),
    story_row("room_c03_flag_c", room_c03_flag_c, 272),
    story_row("chapter_c_topic_c", chapter_c_topic_c, 273),
    story_row("room_c10_flag_a", room_c10_flag_a, 274),
};
// The number of rows, derived from the table so that a new row needs no second edit; it goes into
// chapter_c_story_variables.
constexpr u32 kVariableCount = sizeof kVariables / sizeof kVariables[0];
// The block is never grown: a variable that does not fit stops the build.
static_assert(story_rows_fit(kVariables, kChapterCBlockBytes), "chapter C's story variables overlap or do not fit");

// Returned for any switch number outside 1-7. It is set to 0 on every such call, so a read sees
// off and a write is lost by the next call.
u8 no_switch;

}  // namespace

const StoryVariables chapter_c_story_variables = {kVariables, kVariableCount, kChapterCBlockBytes};

// Maps panel switch numbers to their variables. For example, 2 gives c12_flags[7] (starts on), 5
// gives c12_flags[8] (starts off), and 3 and 4 give the separate panel_switch_3 and panel_lever.
u8& panel_switch(u8 number) {
    switch (number) {
        case 1: return c12_flags[kDistributorFirst];
        case 2: return c12_flags[kDistributorFirst + 1];
        case 3: return panel_switch_3;
        case 4: return panel_lever;
        case 5: return c12_flags[kDistributorFirst + 2];
        case 6: return c12_flags[kDistributorFirst + 3];
        case 7: return c12_flags[kDistributorFirst + 4];
        default: no_switch = 0; return no_switch;
    }
}

namespace {

// --- objects, slots and texts ------------------------------------------------------------------

constexpr int kChapterSlots = 301;
// For example, object 13 (the butter) looks through slot 62, which init_objects fills with
// kHandlers[12], look_butter.
constexpr u16 kLookSlotBase = 49;  // object i's look is slot 49 + i
// Slot 1 is left as do_nothing by chapter_c_init_objects, so a combination with no pair does
// nothing here.
constexpr u16 kDefaultReply = 1;

// The objects by what they are.
constexpr u8 kPet = 1;
constexpr u8 kDetector = 2;
constexpr u8 kCable = 3;
constexpr u8 kBoard = 5;
constexpr u8 kKeepsake = 7;
constexpr u8 kRope = 9;
constexpr u8 kButter = 13;
constexpr u8 kTube = 14;
constexpr u8 kChalk = 15;
constexpr u8 kSheet = 16;
constexpr u8 kGps = 17;
constexpr u8 kTalcum = 18;
constexpr u8 kShamanBook = 19;

// object_story_state, by index.
constexpr u8 kMouldMade = 2;
// Values above 2 are left alone by refresh_tube and give only a close-up in look_tube.
constexpr u8 kTubeStage = 3;  // 0 plain, 1 resin, 2 talcum
constexpr u8 kButterVariant = 4;
constexpr u8 kPetVariant = 5;

// The spare names and sentences the refresh copies from.
constexpr u8 kSpareTube = 29;
// Indices past the chapter's objects, holding names and sentences that are copied onto the tube,
// never shown under their own index.
constexpr u8 kSpareTubeTalcum = 30;
constexpr u8 kSpareTubeResin = 31;
constexpr u8 kSpareMould = 32;
constexpr u8 kSparePowderSentence = 29;      // at [29][29]
constexpr u8 kSpareMorePowderSentence = 30;  // at [30][30]
constexpr u8 kSpareMouldSentence = 31;       // at [31][31]

// The combination slots.
constexpr u16 kSlotCoordinates = 71;
constexpr u16 kSlotPowder = 72;
constexpr u16 kSlotDetector = 73;
constexpr u16 kSlotPetRefusal = 74;
constexpr u16 kSlotPetLine = 75;

// A combination: the object in hand, the object clicked on, and the handler slot that pair runs.
struct Pair {
    u8 held, clicked;
    u16 slot;
};
// Besides row 2 (the detector held on any other object: slot 73).
constexpr Pair kPairs[] = {
    {kSheet, kGps, kSlotCoordinates},       {kGps, kSheet, kSlotCoordinates},
    {kTube, kTalcum, kSlotPowder},          {kTalcum, kTube, kSlotPowder},
    {kPet, kBoard, kSlotPetRefusal},        {kBoard, kPet, kSlotPetRefusal},
    {kPet, kChalk, kSlotPetRefusal},        {kChalk, kPet, kSlotPetRefusal},
    {kPet, kSheet, kSlotPetRefusal},        {kSheet, kPet, kSlotPetRefusal},
    {kPet, kShamanBook, kSlotPetRefusal},   {kShamanBook, kPet, kSlotPetRefusal},
    {kBoard, kKeepsake, kSlotPetRefusal},   {kKeepsake, kBoard, kSlotPetRefusal},
    {kKeepsake, kChalk, kSlotPetRefusal},   {kChalk, kKeepsake, kSlotPetRefusal},
    {kKeepsake, kSheet, kSlotPetRefusal},   {kSheet, kKeepsake, kSlotPetRefusal},
    {kKeepsake, kShamanBook, kSlotPetRefusal}, {kShamanBook, kKeepsake, kSlotPetRefusal},
    {kPet, kCable, kSlotPetLine},           {kCable, kPet, kSlotPetLine},
    {kPet, kRope, kSlotPetLine},            {kRope, kPet, kSlotPetLine},
};

// Names (code page 1252). The pet, the photo and the keepsake carry names
// of the story that are not settled yet: placeholders.
const char kNamePet[] = "HAUSTIER";
const char kNamePhoto[] = "FOTO EINER PERSON";
const char kNameKeepsake[] = "ANDENKEN";
const char kNameDetector[] = "METALLDETEKTOR";
const char kNameCable[] = "STAHLKABEL";
const char kNameChip[] = "FOTOAUTOMATENCHIP";
const char kNameBoard[] = "TAFEL";
const char kNameBottle[] = "BIERFLASCHE";
const char kNameRope[] = "SEIL";
const char kNameSouvenir[] = "HAWAIIANIISCHES ERINNERUNGSFOTO";
const char kNameProsthesis[] = "PROTHESE";
const char kNameToolbox[] = "WERKZEUGKASTEN";
const char kNameButter[] = "BUTTER";
const char kNameChalk[] = "KREIDE";
const char kNameSheet[] = "BLATT MIT KOORDINATEN";
const char kNameGps[] = "GPS";
const char kNameTalcum[] = "TALKPUDER";
const char kNameShamanBook[] = "SCHAMANENBUCH";
const char kNameShell[] = "SCHILDKR\xD6TENPANZER";
const char kNameFakedPhoto[] = "GEF\xC4LSCHTES FOTO";
const char kNameTube[] = "ZIGARRENR\xD6HRCHEN ";  // the blank belongs to it
const char kNameTubeTalcum[] = "ZIGARRENR\xD6HRCHEN MIT TALKPUDER";
const char kNameTubeResin[] = "ZIGARRENR\xD6HRCHEN MIT HARZ";
const char kNameMould[] = "GUSSFORM F\xDCR KREIDE";

// Verb sentences: the rope's look, and the cable's (a placeholder).
const char kSentenceLookRope[] = "BETRACHTE DAS ST\xDC" "CK SEIL";
const char kSentenceLookCable[] = "BETRACHTE DAS STAHLKABEL";

// Object on object: the coordinates into the GPS both ways, the three
// talcum sentences the refresh copies, and placeholders for combinations
// with a handler that the story gives no sentence of its own.
const char kSentenceCoordinates[] = "GIB DIE KOORDINATEN IN DAS GPS EIN";
const char kSentencePowderOnTube[] = "BENUTZ DAS TALKPUDER AM ZIGARRENR\xD6HRCHEN";
const char kSentenceMorePowder[] = "F\xDCLL DAS ZIGARRENR\xD6HRCHEN MIT MEHR TALKPUDER";
const char kSentenceFillMould[] = "F\xDCLL DIE KREIDEGUSSFORM";
const char kSentenceTubeInPowder[] = "STECK # IN DEN @";
const char kSentencePetOnCable[] = "BINDE # AN DAS @";
const char kSentencePetOnRope[] = "BINDE # AN DAS @";
const char kSentenceDetectorOnPet[] = "SUCH MIT # AM @";

// Object index to name. The rows at 29-32 are the spare tube and mould names that refresh_tube
// copies from.
const HotspotName kNames[] = {
    {kPet, kNamePet},
    {kDetector, kNameDetector},
    {kCable, kNameCable},
    {4, kNameChip},
    {kBoard, kNameBoard},
    {6, kNamePhoto},
    {kKeepsake, kNameKeepsake},
    {8, kNameBottle},
    {kRope, kNameRope},
    {10, kNameSouvenir},
    {11, kNameProsthesis},
    {12, kNameToolbox},
    {kButter, kNameButter},
    {kChalk, kNameChalk},
    {kSheet, kNameSheet},
    {kGps, kNameGps},
    {kTalcum, kNameTalcum},
    {kShamanBook, kNameShamanBook},
    {20, kNameShell},
    {21, kNameFakedPhoto},
    {kSpareTube, kNameTube},
    {kSpareTubeTalcum, kNameTubeTalcum},
    {kSpareTubeResin, kNameTubeResin},
    {kSpareMould, kNameMould},
};
// Verb 1 is the look, matching object_actions[i][1] being the look slot in
// chapter_c_initial_values.
const VerbText kVerbs[] = {
    {kRope, 1, kSentenceLookRope},
    {kCable, 1, kSentenceLookCable},
};
// The three diagonal rows [29][29], [30][30] and [31][31] store the sentences refresh_tube copies
// into [kTalcum][kTube]; the other rows are the pairs' own sentences.
const ComboText kSentences[] = {
    {kSheet, kGps, kSentenceCoordinates},
    {kGps, kSheet, kSentenceCoordinates},
    {kSparePowderSentence, kSparePowderSentence, kSentencePowderOnTube},
    {kSpareMorePowderSentence, kSpareMorePowderSentence, kSentenceMorePowder},
    {kSpareMouldSentence, kSpareMouldSentence, kSentenceFillMould},
    {kTube, kTalcum, kSentenceTubeInPowder},
    {kPet, kCable, kSentencePetOnCable},
    {kPet, kRope, kSentencePetOnRope},
    {kDetector, kPet, kSentenceDetectorOnPet},
};
const ChapterTextSet kTexts = {kNames,    sizeof kNames / sizeof kNames[0],         kVerbs,
                               sizeof kVerbs / sizeof kVerbs[0], kSentences, sizeof kSentences / sizeof kSentences[0]};

}  // namespace

// Writes every name and sentence above into the text tables; refresh_tube reads the spare rows
// from there afterwards.
void chapter_c_object_texts() { apply_chapter_text_set(kTexts); }

// Clears the four object tables, then gives each object 1..kChapterCObjects its state, label mode,
// look slot and the default reply against every object. The detector row and then the pairs
// overwrite those defaults, so this order must stay.
void chapter_c_initial_values() {
    std::memset(object_state, 0, sizeof object_state);
    std::memset(object_label_mode, 0, sizeof object_label_mode);
    std::memset(object_actions, 0, sizeof object_actions);
    std::memset(object_on_object_actions, 0, sizeof object_on_object_actions);
    for (u8 i = 1; i <= kChapterCObjects; ++i) {
        // Every chapter object starts with state 2 and label mode 1; index 0 stays 0 from the
        // memset.
        object_state[i] = 2;
        object_label_mode[i] = 1;
        object_actions[i][1] = static_cast<u16>(kLookSlotBase + i);
        for (u8 j = 1; j <= kChapterCObjects; ++j) object_on_object_actions[i][j] = kDefaultReply;
    }
    // The detector held over any other object; the detector clicked while
    // another is held keeps the default reply.
    for (u8 j = 1; j <= kChapterCObjects; ++j)
        if (j != kDetector) object_on_object_actions[kDetector][j] = kSlotDetector;
    // Written last, so a pair replaces both the default reply and any detector slot for that cell.
    for (const Pair& p : kPairs) object_on_object_actions[p.held][p.clicked] = p.slot;
}

// --- the refresh --------------------------------------------------------------------------------

namespace {

// Indexes object_story_state by story index, not by object number: kTubeStage is 3 while the tube
// is object 14.
u8& state(u8 index) { return object_story_state[index]; }

// The cigar tube's name and the talcum's sentence on it, by the mould and
// the tube's filling; a filling beyond 2 leaves both as they are.
void refresh_tube() {
    // A made mould wins over the tube's filling. make_chalk_sequence sets the mould and resets the
    // filling to 0, so the tube then carries the mould name.
    u8 name = 0, sentence = 0;
    if (state(kMouldMade) != 0) {
        name = kSpareMould;
        sentence = kSpareMouldSentence;
    } else {
        switch (state(kTubeStage)) {
            case 0: name = kSpareTube; sentence = kSparePowderSentence; break;
            case 1: name = kSpareTubeResin; sentence = kSparePowderSentence; break;
            case 2: name = kSpareTubeTalcum; sentence = kSpareMorePowderSentence; break;
            // Leaves both the name and the talcum sentence as the last refresh left them.
            default: return;
        }
    }
    // Keeps the tube's icon and pointer and changes only its name, copied from the spare row.
    set_object_look(kTube, object_icon[kTube], object_cursor[kTube], object_names[name]);
    // Copies a whole text slot into the talcum-on-tube sentence. For example, filling 2 takes
    // [30][30], the more-powder sentence, and the name from row 30.
    std::memcpy(object_on_object_texts[kTalcum][kTube], object_on_object_texts[sentence][sentence], kTextSlot);
}

// Chooses the pet's icon and pointer shape from its variant; a null name leaves the pet's name
// unchanged.
void refresh_pet() {
    if (state(kPetVariant) == 1)
        set_object_look(kPet, 22, 59, nullptr);
    else
        set_object_look(kPet, 0, 15, nullptr);
}

void refresh_butter() {
    if (state(kButterVariant) == 1)
        set_object_look(kButter, 21, 57, nullptr);
    else
        set_object_look(kButter, 12, 39, nullptr);
}

}  // namespace

// `index` is a story-state index and 255 means all of them. Any other index, kMouldMade included,
// refreshes no look and only redraws the inventory screen.
void chapter_c_refresh_objects(u8 index) {
    if (index == kTubeStage || index == 255) refresh_tube();
    if (index == kPetVariant || index == 255) refresh_pet();
    if (index == kButterVariant || index == 255) refresh_butter();
    draw_inventory_screen(0, -1);
}

// --- the handlers -------------------------------------------------------------------------------

namespace {

// 0 or 1, used to choose between two variants of a line.
u8 coin() { return static_cast<u8>(game_rand() % 2); }
// True once a quit is asked for or the room is the quit room; long sequences check it to stop
// early.
bool stopped() { return quit_requested.load() || room_id == kRoomQuit; }

// Gives every phrase part the same mood before a line.
void set_moods(u8 mood) { std::memset(phrase_part_moods, mood, sizeof phrase_part_moods); }
void say(u16 phrase, u8 variant) { say_phrase(0, phrase, variant); }
// Blocks until the player's line has ended, so the next step follows the speech.
void say_and_wait(u16 phrase, u8 variant) {
    say(phrase, variant);
    wait_player_speech();
}

// Waits until the quarter-second counter has moved on by more than
// `quarters` from where it stood, the portrait kept alive meanwhile: the
// counter is shared by every other wait on it, so it is never reset here.
void wait_quarters(u16 quarters) {
    const u16 start = quarter_second_count.load();
    // The u16 difference wraps correctly. With start 65530 and the counter at 4 it is 10. With 14
    // quarters the loop ends at a difference of 15.
    while (static_cast<u16>(quarter_second_count.load() - start) <= quarters && !stopped()) {
        // The portrait is kept alive only while the inventory is on screen.
        if (inventory_shown) update_portrait();
        pump_frame();
    }
}
constexpr u16 kPowderPause = 14;  // more than 14 quarters: 3.75 s

// A look: the object's close-up, the moods of every part, the line (left
// running).
void look(u8 object, u8 mood, u16 phrase, u8 variant) {
    // The line is started but not waited for, so the caller returns while it still plays.
    show_object_closeup(object, 0);
    set_moods(mood);
    say(phrase, variant);
}

// The random variant is drawn after the close-up, which runs frames.
void look_pet() {
    show_object_closeup(kPet, 0);
    if (state(kPetVariant) == 0) {
        set_moods(0);
        say(151, coin());
    } else if (c03_flags[11] >= 2) {
        set_moods(1);
        say(151, 4);
    } else {
        set_moods(0);
        say(151, static_cast<u8>(2 + coin()));
    }
}
void look_detector() { look(kDetector, 0, 152, c05b_flags[kC05DetectorFlag] ? 1 : 0); }
void look_cable() {
    show_object_closeup(kCable, 0);
    set_moods(0);
    if (c09_cable_flag == 0)
        say(153, coin());
    else
        say(153, coin() == 0 ? 2 : 0);
}
void look_chip() { look(4, 0, 154, 0); }
void look_board() { look(kBoard, 3, 155, 0); }
void look_photo() { look(6, 0, 156, 0); }
// Without the flag two lines, the second once the first has ended.
void look_keepsake() {
    if (c05b_flags[kC05Object7Flag]) {
        look(kKeepsake, 3, 157, 1);
        return;
    }
    look(kKeepsake, 0, 157, 0);
    wait_player_speech();
    if (stopped()) return;
    say(157, 1);
}
void look_bottle() { look(8, 0, 158, 0); }
void look_rope() { look(kRope, 0, 159, 0); }
void look_souvenir() { look(10, 0, 160, 0); }
void look_prosthesis() {
    show_object_closeup(11, 0);
    set_moods(0);
    say(161, coin());
}
void look_toolbox() {
    show_object_closeup(12, 0);
    set_moods(0);
    say(162, coin());
}
// The butter's line keeps the moods of the line before.
void look_butter() {
    // No set_moods call, so the moods of the previous line stay.
    show_object_closeup(kButter, 0);
    say(163, state(kButterVariant) ? 1 : 0);
}
// Only the tube's filling counts: the mould (filling 0 again) is looked at
// with the plain tube's lines.
void look_tube() {
    switch (state(kTubeStage)) {
        case 0:
            show_object_closeup(kTube, 0);
            set_moods(0);
            say(164, coin());
            break;
        case 1: look(kTube, 3, 164, 2); break;
        case 2: look(kTube, 0, 164, 3); break;
        // Fillings above 2 show only the close-up, with no line.
        default: show_object_closeup(kTube, 0); break;
    }
}
void look_chalk() { look(kChalk, 0, 165, 0); }
void look_sheet() { look(kSheet, 0, 166, 0); }
void look_gps() { look(kGps, 0, 167, 0); }
void look_talcum() {
    show_object_closeup(kTalcum, 0);
    set_moods(0);
    if (state(kTubeStage) >= 2 && state(kMouldMade) != 1)
        say(168, coin());
    else
        say(168, 0);
}
void look_shaman_book() { look(kShamanBook, 0, 169, 0); }
// The line varies with C20's head scene.
void look_shell() { look(20, 0, 170, room_c20_head_scene_done ? 1 : 0); }
void look_faked_photo() { look(21, 0, 171, 0); }

void refuse() {
    set_moods(0);
    say(32, 1);
}

// The coordinates into the GPS: once only, before C20 was reached by them;
// it leaves the inventory and the room for C16.
void combine_coordinates_with_gps() {
    // After C20 has been reached the combination only refuses, so the sequence below runs once.
    if (chapter_c_reached_c20 == 1) {
        refuse();
        return;
    }
    set_moods(2);
    say_and_wait(172, 0);
    // Portrait frames, a UI sample and the dropped object play in this order between the lines.
    play_portrait_frames_1_9();
    play_ui_sample(20, 1, 0.8f);
    play_portrait_frames_10_29(2);
    drop_held_object(0);
    play_portrait_frames_30_43();
    say_and_wait(172, 1);
    set_moods(2);
    say_and_wait(172, 2);
    tab_latch = 1;
    fade_out(50);
    menu_request = 0;
    // 3161 / 10 is 316, the C16 location; tab_latch, the fade and menu_request are set first.
    room_id = 3161;
    // Channel 1 fades out only if it is still playing.
    if (music_stream_status(1) == SOUND_STATUS_PLAYING) fade_music_stream(1, 0.6f, 0.0f, 1000, 1);
}

// The talcum into the tube up to the line that follows the pause.
void fill_tube_with_talcum() {
    set_moods(2);
    say_and_wait(173, 0);
    play_portrait_frames_44_49();
    wait_quarters(kPowderPause);
    drop_held_object(0);
    play_portrait_frames_50_54();
    set_moods(0);
    say_and_wait(173, 1);
}

void combine_powder_with_tube() {
    // Until C09 allows the powder the combination only refuses.
    if (c09_powder_allowed == 0) {
        refuse();
        return;
    }
    if (state(kMouldMade) != 0) {
        set_moods(0);
        say_and_wait(173, 5);
        wait_speech_steps();
        say(173, 6);
        return;
    }
    switch (state(kTubeStage)) {
        // Plain tube: filled, then marked filling 2, and the refresh renames it.
        case 0:
            fill_tube_with_talcum();
            state(kTubeStage) = 2;
            chapter_c_refresh_objects(kTubeStage);
            break;
        // Resin tube: filled, then made into chalk. make_chalk_sequence sets the stages and
        // refreshes them itself.
        case 1:
            fill_tube_with_talcum();
            make_chalk_sequence();
            break;
        case 2:
            set_moods(0);
            say(173, 5);
            break;
        default: break;
    }
}

void combine_detector_with_object() {
    set_moods(1);
    say(174, 0);
}
void combine_pet_refusal() {
    set_moods(3);
    say(175, 0);
}
void combine_pet_with_line() {
    set_moods(0);
    say(176, 0);
}

// Index i runs slot 50 + i: the 21 looks at 50-70, then the combinations at 71-75 in the order of
// the kSlot constants.
const Handler kHandlers[] = {
    look_pet,        look_detector,   look_cable,      look_chip,        look_board,
    look_photo,      look_keepsake,   look_bottle,     look_rope,        look_souvenir,
    look_prosthesis, look_toolbox,    look_butter,     look_tube,        look_chalk,
    look_sheet,      look_gps,        look_talcum,     look_shaman_book, look_shell,
    look_faked_photo, combine_coordinates_with_gps, combine_powder_with_tube, combine_detector_with_object,
    combine_pet_refusal, combine_pet_with_line,
};
constexpr u16 kFirstHandlerSlot = 50;
// Twenty-six entries exactly fill slots 50-75; a change in count stops the build.
static_assert(sizeof kHandlers / sizeof kHandlers[0] == 26, "slots 50-75");

}  // namespace

void make_chalk_sequence() {
    play_portrait_frames_44_49();
    say_and_wait(173, 2);
    wait_quarters(kPowderPause);
    drop_held_object(0);
    say_and_wait(173, 3);
    // With the mould set and the filling 0, refresh_tube picks the mould name and sentence.
    state(kMouldMade) = 1;
    state(kTubeStage) = 0;
    chapter_c_refresh_objects(kTubeStage);
    show_pending_object_closeup();
    // Adds the chalk after the pending close-up has been shown.
    add_inventory_object_shown(kChalk, 1, 1);
    play_portrait_frames_50_54();
    set_moods(2);
    say_and_wait(173, 4);
}

// First sets all 301 slots to do_nothing, then the stock replies, then the chapter's handlers.
// Where these ranges overlap, the later write wins.
void chapter_c_init_objects() {
    for (int slot = 0; slot < kChapterSlots; ++slot) handler_table[slot] = do_nothing;
    handler_table[1] = do_nothing;
    for (int i = 0; i < kStockReplies; ++i) handler_table[kFirstStockReplySlot + i] = stock_reply_handlers[i];
    // Writes kHandlers[i] to slot 50 + i, so the look slots 49 + object and the combination slots
    // 71-75 find their handlers.
    for (u16 i = 0; i < sizeof kHandlers / sizeof kHandlers[0]; ++i) handler_table[kFirstHandlerSlot + i] = kHandlers[i];
}
