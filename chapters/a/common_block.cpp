#include "chapters/a/common_block.h"

#include <cstring>

#include "chapters/common/object_look.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "shell/chapter_start.h"

// --- the story variables ---------------------------------------------------------------------

u8 a05_flags[20];
u8 a08_intro_said, a08_lever_state, a08_lever_timer, a08_lever_pulls, a08_compartments, a08_middle_seen,
    a08_stick_used, a08_radio_used, a08_upper_lever_used, a08_item18_taken, a08_hotspot12_done, a08_spring_seen,
    a08_spring_remarks;
u8 a09_visited, a09_sign_read;
u8 a10_takeoff_done, a10_compartment, a10_box_state, a10_shard_state, a10_floor_state, a10_exit_seen,
    a10_cabin_seen, a10_tail_seen, a10_compartment_forced, a10_box_object_given, a10_knew_sign;
u8 a11_upper_level, a11_left_by_jungle, a11_spray_used, a11_rock_stage, a11_fall_count, a11_descent_stage,
    a11_glasses_seen, a11_ledge_tried, a11_lemur_stage, a11_lemur_layer;

namespace {

// Every variable one byte wide, in block order; bytes 56-193 stay 0.
constexpr StoryVariable kVariables[] = {
    {"a05_flags", a05_flags, 1, 20, 0},
    {"a08_intro_said", &a08_intro_said, 1, 1, 20},
    {"a08_lever_state", &a08_lever_state, 1, 1, 21},
    {"a08_lever_timer", &a08_lever_timer, 1, 1, 22},
    {"a08_lever_pulls", &a08_lever_pulls, 1, 1, 23},
    {"a08_compartments", &a08_compartments, 1, 1, 24},
    {"a08_middle_seen", &a08_middle_seen, 1, 1, 25},
    {"a08_stick_used", &a08_stick_used, 1, 1, 26},
    {"a08_radio_used", &a08_radio_used, 1, 1, 27},
    {"a08_upper_lever_used", &a08_upper_lever_used, 1, 1, 28},
    {"a08_item18_taken", &a08_item18_taken, 1, 1, 29},
    {"a08_hotspot12_done", &a08_hotspot12_done, 1, 1, 30},
    {"a08_spring_seen", &a08_spring_seen, 1, 1, 31},
    {"a08_spring_remarks", &a08_spring_remarks, 1, 1, 32},
    {"a09_visited", &a09_visited, 1, 1, 33},
    {"a09_sign_read", &a09_sign_read, 1, 1, 34},
    {"a10_takeoff_done", &a10_takeoff_done, 1, 1, 35},
    {"a10_compartment", &a10_compartment, 1, 1, 36},
    {"a10_box_state", &a10_box_state, 1, 1, 37},
    {"a10_shard_state", &a10_shard_state, 1, 1, 38},
    {"a10_floor_state", &a10_floor_state, 1, 1, 39},
    {"a10_exit_seen", &a10_exit_seen, 1, 1, 40},
    {"a10_cabin_seen", &a10_cabin_seen, 1, 1, 41},
    {"a10_tail_seen", &a10_tail_seen, 1, 1, 42},
    {"a10_compartment_forced", &a10_compartment_forced, 1, 1, 43},
    {"a10_box_object_given", &a10_box_object_given, 1, 1, 44},
    {"a10_knew_sign", &a10_knew_sign, 1, 1, 45},
    {"a11_upper_level", &a11_upper_level, 1, 1, 46},
    {"a11_left_by_jungle", &a11_left_by_jungle, 1, 1, 47},
    {"a11_spray_used", &a11_spray_used, 1, 1, 48},
    {"a11_rock_stage", &a11_rock_stage, 1, 1, 49},
    {"a11_fall_count", &a11_fall_count, 1, 1, 50},
    {"a11_descent_stage", &a11_descent_stage, 1, 1, 51},
    {"a11_glasses_seen", &a11_glasses_seen, 1, 1, 52},
    {"a11_ledge_tried", &a11_ledge_tried, 1, 1, 53},
    {"a11_lemur_stage", &a11_lemur_stage, 1, 1, 54},
    {"a11_lemur_layer", &a11_lemur_layer, 1, 1, 55},
};
constexpr u32 kVariableCount = sizeof kVariables / sizeof kVariables[0];

// The rows follow each other without overlap and end within the block: the
// block is never grown, so a variable that does not fit stops the build.
constexpr bool rows_fit(const StoryVariable* rows, u32 count, u32 block) {
    u32 end = 0;
    for (u32 i = 0; i < count; ++i) {
        if (rows[i].offset < end) return false;
        if (rows[i].width != 1 && rows[i].width != 2 && rows[i].width != 4) return false;
        end = rows[i].offset + static_cast<u32>(rows[i].width) * rows[i].count;
    }
    return end <= block;
}
static_assert(rows_fit(kVariables, kVariableCount, kChapterABlockBytes),
              "chapter A's story variables overlap or do not fit its block");

}  // namespace

const StoryVariables chapter_a_story_variables = {kVariables, kVariableCount, kChapterABlockBytes};

namespace {

// --- objects, slots and texts ------------------------------------------------------------------

constexpr int kChapterSlots = 301;
constexpr u16 kLookSlotBase = 49;  // object i's look is slot 49 + i
constexpr u16 kDefaultReply = 1;

// The objects by what they are.
constexpr u8 kBag = 3;
constexpr u8 kKey = 4;
constexpr u8 kBottle = 5;
constexpr u8 kWaterContainer = 6;
constexpr u8 kToyDog = 8;
constexpr u8 kShard = 9;
constexpr u8 kGlasses = 12;
constexpr u8 kBranch = 13;
constexpr u8 kMonkey = 14;
constexpr u8 kSlingshot = 16;
constexpr u8 kTool = 17;
constexpr u8 kMagnifier = 18;
constexpr u8 kRubber = 19;

// The spare names and sentences the refresh copies from.
constexpr u8 kSpareWorkedBranch = 20;
constexpr u8 kSpareLongMagnifier = 21;
constexpr u8 kSpareBranch = 22;
constexpr u8 kSpareMagnifier = 23;
// The columns of the spare sentences: [9][20] the shard on the prepared key,
// [9][21] and [9][22] on the glasses after and before the rubber came off,
// [18][20] the magnifier and the tool.
constexpr u8 kSpareSentence20 = 20;
constexpr u8 kSpareSentence21 = 21;
constexpr u8 kSpareSentence22 = 22;

// object_story_state, by index.
constexpr u8 kKeyLookRead = 0;
constexpr u8 kKeyState = 1;
constexpr u8 kMagnifierState = 2;
constexpr u8 kBranchState = 3;
constexpr u8 kGlassesState = 4;
constexpr u8 kBagOpened = 5;
constexpr u8 kBottleState = 6;
constexpr u8 kWaterUses = 7;
constexpr u8 kToyDogState = 8;
constexpr u8 kToyDogFirstLine = 9;

struct Pair {
    u8 held, clicked;
    u16 slot;
};
constexpr Pair kPairs[] = {
    {1, 6, 66},   {5, 8, 72},   {6, 8, 71},   {5, 14, 78},  {6, 14, 79},  {9, 4, 73},   {9, 13, 74},
    {9, 12, 75},  {9, 14, 82},  {17, 14, 82}, {13, 19, 76}, {19, 13, 76}, {17, 18, 77}, {18, 17, 77},
};

// Names (code page 1252). The pilot's licence, bag, toy dog, glasses and
// the rubber have no name of the story's own yet: placeholders.
const char kNameAmber[] = "BERNSTEINST\xDC" "CK";
const char kNameLicence[] = "PILOTENSCHEIN";
const char kNameBag[] = "PILOTENTASCHE";
const char kNameKey[] = "SCHL\xDCSSEL";
const char kNameBottle[] = "WHISKYFLASCHE";
const char kNameWaterContainer[] = "WASSERBEH\xC4LTER";
const char kNameSnowshoes[] = "SCHNEESCHUHE";
const char kNameToyDog[] = "SPIELZEUGHUND";
const char kNameShard[] = "GLASSCHERBE";
const char kNameSpray[] = "ANTIRUTSCH-SPRAY";
const char kNameBinoculars[] = "FERNGLAS";
const char kNameGlasses[] = "PILOTENBRILLE";
const char kNameBranch[] = "AST";
const char kNameMonkey[] = "AFFE";
const char kNameHairClip[] = "HAARKLAMMER";
const char kNameSlingshot[] = "SCHLEUDER";
const char kNameTool[] = "WERKZEUG";
const char kNameMagnifier[] = "LUPE";
const char kNameRubber[] = "BRILLENGUMMI";
const char kNameWorkedBranch[] = "BEARBEITETER AST";
const char kNameLongMagnifier[] = "VERL\xC4NGERTE LUPE";

// Sentences: the rubber's (copied by the set loader to objects 1-18), the
// spares the refresh copies into live entries, and the combinations of the
// story (placeholders where the story gives none).
const char kSentenceRubber[] = "BEFESTIGE GUMMI AN FOLGENDEM: @ ";
const char kSentenceShardOnKey[] = "SCHNEIDE MIT # AM @ HERUM";
const char kSentenceShardOnWorkedGlasses[] = "KRATZE MIT # AN DER @";
const char kSentenceShardOnGlasses[] = "SCHNEIDE MIT # DAS GUMMI VON DER @";
const char kSentenceMagnifierOnTool[] = "STECKE # AUF @";
const char kSentenceAmberOnWater[] = "LEG # IN DEN @";
const char kSentenceBottleOnToyDog[] = "GIESS # \xDC" "BER DEN @";
const char kSentenceWaterOnToyDog[] = "SCH\xDC" "TTE # \xDC" "BER DEN @";
const char kSentenceBottleOnMonkey[] = "GIB # DEM @";
const char kSentenceWaterOnMonkey[] = "LASS DEN @ AUS # TRINKEN";
const char kSentenceShardOnBranch[] = "SCHNITZE MIT # AM @";
const char kSentenceBranchOnRubber[] = "SPANNE @ AN DEN #";

const HotspotName kNames[] = {
    {1, kNameAmber},
    {2, kNameLicence},
    {3, kNameBag},
    {4, kNameKey},
    {5, kNameBottle},
    {6, kNameWaterContainer},
    {7, kNameSnowshoes},
    {8, kNameToyDog},
    {9, kNameShard},
    {10, kNameSpray},
    {11, kNameBinoculars},
    {12, kNameGlasses},
    {13, kNameBranch},
    {14, kNameMonkey},
    {15, kNameHairClip},
    {16, kNameSlingshot},
    {17, kNameTool},
    {18, kNameMagnifier},
    {19, kNameRubber},
    {kSpareWorkedBranch, kNameWorkedBranch},
    {kSpareLongMagnifier, kNameLongMagnifier},
    {kSpareBranch, kNameBranch},
    {kSpareMagnifier, kNameMagnifier},
};
const ComboText kSentences[] = {
    {kRubber, 20, kSentenceRubber},
    {kShard, kSpareSentence20, kSentenceShardOnKey},
    {kShard, kSpareSentence21, kSentenceShardOnWorkedGlasses},
    {kShard, kSpareSentence22, kSentenceShardOnGlasses},
    {kMagnifier, kSpareSentence20, kSentenceMagnifierOnTool},
    {1, kWaterContainer, kSentenceAmberOnWater},
    {kBottle, kToyDog, kSentenceBottleOnToyDog},
    {kWaterContainer, kToyDog, kSentenceWaterOnToyDog},
    {kBottle, kMonkey, kSentenceBottleOnMonkey},
    {kWaterContainer, kMonkey, kSentenceWaterOnMonkey},
    {kShard, kBranch, kSentenceShardOnBranch},
    {kBranch, kRubber, kSentenceBranchOnRubber},
};
const ChapterTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], nullptr, 0,
                               kSentences, sizeof kSentences / sizeof kSentences[0]};

}  // namespace

void chapter_a_object_texts() { apply_chapter_text_set(kTexts); }

void chapter_a_initial_values() {
    std::memset(object_state, 0, sizeof object_state);
    std::memset(object_label_mode, 0, sizeof object_label_mode);
    std::memset(object_actions, 0, sizeof object_actions);
    std::memset(object_on_object_actions, 0, sizeof object_on_object_actions);
    for (u8 i = 1; i <= kChapterAObjects; ++i) {
        object_state[i] = 2;
        object_label_mode[i] = 1;
        object_actions[i][1] = static_cast<u16>(kLookSlotBase + i);
        for (u8 j = 1; j <= kChapterAObjects; ++j) object_on_object_actions[i][j] = kDefaultReply;
    }
    for (const Pair& p : kPairs) object_on_object_actions[p.held][p.clicked] = p.slot;
}

// --- the refresh --------------------------------------------------------------------------------

namespace {

void copy_sentence(u8 held, u8 target, u8 from_held, u8 from_target) {
    std::memcpy(object_on_object_texts[held][target], object_on_object_texts[from_held][from_target], kTextSlot);
}
void empty_sentence(u8 held, u8 target) { std::memset(object_on_object_texts[held][target], 0, kTextSlot); }

// The key: start, prepared, worked with the shard. The shard's sentence on
// it only once it is prepared and the compartment in A10 was forced.
void refresh_key() {
    switch (object_story_state[kKeyState]) {
        case 0:
            set_object_look(kKey, 11, 37, nullptr);
            empty_sentence(kShard, kKey);
            break;
        case 1:
            set_object_look(kKey, 12, 39, nullptr);
            if (a10_compartment_forced == 1)
                copy_sentence(kShard, kKey, kShard, kSpareSentence20);
            else
                empty_sentence(kShard, kKey);
            break;
        default:
            set_object_look(kKey, 13, 41, nullptr);
            empty_sentence(kShard, kKey);
            break;
    }
}

// The magnifier, and once lengthened its own name. Its sentences with the
// tool exist while it is short and A05 has shown where the tool fits;
// lengthened, the tool is gone and so are they. Other values change nothing.
void refresh_magnifier() {
    switch (object_story_state[kMagnifierState]) {
        case 0:
            set_object_look(kMagnifier, 3, 21, object_names[kSpareMagnifier]);
            if (a05_flags[8] == 1) {
                copy_sentence(kMagnifier, kTool, kMagnifier, kSpareSentence20);
                copy_sentence(kTool, kMagnifier, kMagnifier, kSpareSentence20);
            } else {
                empty_sentence(kMagnifier, kTool);
                empty_sentence(kTool, kMagnifier);
            }
            break;
        case 1:
            set_object_look(kMagnifier, 23, 63, object_names[kSpareLongMagnifier]);
            empty_sentence(kMagnifier, kTool);
            empty_sentence(kTool, kMagnifier);
            break;
        default: break;
    }
}

void refresh_branch() {
    if (object_story_state[kBranchState] == 0)
        set_object_look(kBranch, 14, 43, object_names[kSpareBranch]);
    else
        set_object_look(kBranch, 19, 55, object_names[kSpareWorkedBranch]);
}

void refresh_glasses() {
    if (object_story_state[kGlassesState] == 0) {
        set_object_look(kGlasses, 2, 19, nullptr);
        copy_sentence(kShard, kGlasses, kShard, kSpareSentence22);
    } else {
        set_object_look(kGlasses, 15, 45, nullptr);
        copy_sentence(kShard, kGlasses, kShard, kSpareSentence21);
    }
}

void refresh_bottle() {
    if (object_story_state[kBottleState] == 0)
        set_object_look(kBottle, 1, 17, nullptr);
    else
        set_object_look(kBottle, 22, 61, nullptr);
}

}  // namespace

void chapter_a_refresh_objects(u8 index) {
    if (index == 1 || index == 255) refresh_key();
    if (index == 2 || index == 255) refresh_magnifier();
    if (index == 3 || index == 255) refresh_branch();
    if (index == 4 || index == 255) refresh_glasses();
    if (index == 6 || index == 255) refresh_bottle();
    draw_inventory_screen(0, -1);
}

// --- the handlers -------------------------------------------------------------------------------

namespace {

u8& state(u8 index) { return object_story_state[index]; }
bool carried(u8 object) { return object_slot[object] != 0; }
u8 coin() { return static_cast<u8>(game_rand() & 1); }
bool stopped() { return quit_requested.load() || room_id == 255; }

void clear_moods() { std::memset(phrase_part_moods, 0, sizeof phrase_part_moods); }
void set_moods(u8 mood) { std::memset(phrase_part_moods, mood, sizeof phrase_part_moods); }
void say(u16 phrase, u8 variant) { say_phrase(0, phrase, variant); }

// Waits until the quarter-second counter has moved on by more than
// `quarters` from where it stood: the counter itself is shared, so it is
// never reset here.
void wait_quarters(u16 quarters) {
    const u16 start = quarter_second_count.load();
    while (static_cast<u16>(quarter_second_count.load() - start) <= quarters && !stopped()) pump_frame();
}

constexpr i32 kNoSample = -1;

// The scene of a combination that works: the first line, the portrait's
// first clip, a sound from the chapter's archive, a pause, the change
// itself, the second clip and the closing line (left running).
void reveal(u16 phrase, u8 variant, i32 sample, f32 volume, u16 quarters, void (*effect)(), u16 closing,
            u8 closing_variant) {
    say(phrase, variant);
    wait_player_speech();
    play_portrait_frames_44_49();
    if (sample != kNoSample) play_ui_sample(sample, 1, volume);
    wait_quarters(quarters);
    if (effect) effect();
    play_portrait_frames_50_54();
    say(closing, closing_variant);
}

// The panel rectangle the changed icon stands in, put on the screen.
void present_panel_rect() { blit_panel_rect(12, 768, 12, 589); }

// A look: the object's close-up, then its line.
void look_start(u8 object) {
    show_object_closeup(object, 0);
    clear_moods();
}

void look_amber() {
    look_start(1);
    say(50, coin());
}

void look_licence() {
    look_start(2);
    say(51, 0);
    wait_player_speech();
    wait_speech_steps();
    set_moods(3);
    say(51, 1);
}

// The bag gives the key the first time; the key's close-up follows the
// bag's, which goes back first.
void bag_effect() {
    show_pending_object_closeup();
    add_inventory_object_shown(kKey, 1, 1);
    show_object_closeup(kKey, 0);
}
void look_bag() {
    look_start(kBag);
    if (state(kBagOpened) == 0) {
        reveal(52, 0, kNoSample, 1.0f, 4, bag_effect, 52, 1);
        state(kBagOpened) = 1;
    } else {
        reveal(52, 2, kNoSample, 1.0f, 4, nullptr, 52, 3);
    }
}

void look_key() {
    look_start(kKey);
    if (state(kKeyState) == 0)
        say(53, state(kKeyLookRead) == 0 ? 0 : static_cast<u8>(1 + coin()));
    else if (state(kKeyState) == 1)
        say(53, state(kKeyLookRead) != 0 ? 4 : 3);
    else
        say(53, 5);
}

void look_bottle() {
    look_start(kBottle);
    if (state(kBottleState) != 0)
        say(54, static_cast<u8>(1 + coin()));
    else
        say(54, static_cast<u8>(2 * coin()));
}

void look_water_container() {
    look_start(kWaterContainer);
    say(55, state(kWaterUses) == 0 ? 0 : coin());
}

void look_snowshoes() {
    look_start(7);
    say(56, 0);
}

void look_toy_dog() {
    look_start(kToyDog);
    u8 dog = state(kToyDogState);
    if (dog == 1 || dog == 2) {
        say(57, roll_percent(30) ? 0 : (dog == 1 ? 3 : 4));
    } else if (state(kToyDogFirstLine) == 0) {
        say(57, 1);
        state(kToyDogFirstLine) = 1;
    } else if (carried(kMonkey)) {
        if (roll_percent(80))
            say(57, 0);
        else
            say(57, roll_percent(50) ? 2 : 5);
    } else {
        if (roll_percent(40))
            say(57, state(kWaterUses) == 0 ? 1 : 2);
        else
            say(57, roll_percent(50) ? 0 : 5);
    }
}

void look_shard() {
    look_start(kShard);
    say(58, coin());
}

void look_spray() {
    look_start(10);
    say(59, a11_spray_used == 0 ? 0 : coin());
}

void look_binoculars() {
    look_start(11);
    say(60, 0);
}

void look_glasses() {
    look_start(kGlasses);
    if (state(kGlassesState) != 0)
        say(61, static_cast<u8>(2 + coin()));
    else
        say(61, coin());
}

void look_branch() {
    look_start(kBranch);
    say(62, state(kBranchState) != 0 ? 2 : coin());
}

void look_monkey() {
    look_start(kMonkey);
    say(63, coin());
}

void look_hair_clip() {
    look_start(15);
    say(64, 0);
}

void look_slingshot() {
    look_start(kSlingshot);
    say(65, carried(kBag) ? 1 : 0);
}

// Slot 66 serves two uses: looking at the tool, and the amber held over the
// water container, which therefore also shows the tool's close-up.
void look_tool() {
    look_start(kTool);
    say(66, coin());
}

void look_magnifier() {
    look_start(kMagnifier);
    say(67, state(kMagnifierState) == 0 ? 0 : static_cast<u8>(1 + coin()));
}

void look_rubber() {
    look_start(kRubber);
    say(68, 0);
}

// Lines of the rooms: the moods of the line before stay.
void room_line_69() { say(69, coin()); }
void room_line_70() { say(70, coin()); }

void pour_effect() {
    drop_held_object(0);
    show_object_closeup(kToyDog, 1);
}

// The water container on the toy dog.
void water_on_toy_dog() {
    clear_moods();
    if (carried(kMonkey)) {
        say(71, 6);
    } else if (state(kToyDogState) == 2) {
        say(71, 5);
    } else if (state(kToyDogState) == 1) {
        say(71, 4);
    } else if (state(kWaterUses) == 0) {
        if (state(kToyDogFirstLine) == 0) {
            say(57, 1);
            wait_player_speech();
            wait_speech_steps();
            state(kToyDogFirstLine) = 1;
        }
        reveal(71, 0, 120, 1.0f, 10, pour_effect, 71, 1);
        state(kWaterUses) = 1;
        state(kToyDogState) = 1;
    } else {
        reveal(71, 2, 120, 1.0f, 4, pour_effect, 71, 3);
        if (state(kWaterUses) < 2) ++state(kWaterUses);
        state(kToyDogState) = 1;
    }
}

void bottle_on_toy_dog_effect() {
    drop_held_object(0);
    state(kToyDogState) = 2;
    state(kBottleState) = 1;
    chapter_a_refresh_objects(6);
    show_object_closeup(kToyDog, 1);
}

// The bottle on the toy dog: only once the dog has been watered.
void bottle_on_toy_dog() {
    clear_moods();
    if (carried(kMonkey))
        say(71, 6);
    else if (state(kToyDogState) == 1 || state(kToyDogState) == 2)
        say(71, 4);
    else if (state(kWaterUses) == 0)
        say(72, 0);
    else
        reveal(72, 1, 121, 1.0f, 10, bottle_on_toy_dog_effect, 72, 2);
}

void handler_80();

void shard_on_key_effect() {
    state(kKeyState) = 2;
    chapter_a_refresh_objects(1);
    present_panel_rect();
    start_ui_sample(2);
    drop_held_object(0);
    show_object_closeup(kKey, 0);
}

// The shard on the prepared key, once the compartment in A10 was forced.
void shard_on_key() {
    clear_moods();
    if (state(kKeyState) == 1 && a10_compartment_forced != 0)
        reveal(73, 0, 126, 1.0f, 6, shard_on_key_effect, 73, 1);
    else if (state(kKeyState) == 2)
        say(73, 2);
    else
        handler_80();
}

void shard_on_branch_effect() {
    state(kBranchState) = 1;
    chapter_a_refresh_objects(3);
    present_panel_rect();
    start_ui_sample(2);
    drop_held_object(0);
    show_object_closeup(kBranch, 0);
}

void shard_on_branch() {
    clear_moods();
    if (state(kBranchState) == 0) {
        set_moods(2);
        reveal(74, state(kGlassesState) == 0 ? 0 : 1, 127, 1.0f, 10, shard_on_branch_effect, 74, 2);
    } else {
        say(74, 3);
    }
}

void shard_on_glasses_effect() {
    state(kGlassesState) = 1;
    chapter_a_refresh_objects(4);
    drop_held_object(0);
    add_inventory_object_shown(kRubber, 1, 1);
}

// The shard cuts the rubber off the glasses. Its first line is the
// branch's when the branch is still untouched; the closing line 75/1 is
// also the closing line of the magnifier on the tool.
void shard_on_glasses() {
    clear_moods();
    if (state(kGlassesState) != 0) {
        say(75, 2);
        return;
    }
    if (state(kBranchState) == 0) {
        set_moods(2);
        reveal(74, 0, 125, 1.0f, 10, shard_on_glasses_effect, 75, 1);
    } else {
        reveal(75, 0, 125, 1.0f, 10, shard_on_glasses_effect, 75, 1);
    }
}

void branch_and_rubber_effect() {
    drop_held_object(0);
    remove_inventory_object(kBranch);
    remove_inventory_object(kRubber);
    add_inventory_object_shown(kSlingshot, 1, 1);
}

// The worked branch and the rubber make the slingshot.
void branch_and_rubber() {
    clear_moods();
    if (state(kBranchState) == 0)
        say(76, 0);
    else
        reveal(76, 1, 122, 1.0f, 10, branch_and_rubber_effect, 76, 2);
}

void handler_83();

void magnifier_and_tool_effect() {
    drop_held_object(0);
    remove_inventory_object(kTool);
    state(kMagnifierState) = 1;
    chapter_a_refresh_objects(2);
    present_panel_rect();
    start_ui_sample(2);
    show_object_closeup(kMagnifier, 0);
}

// The magnifier and the tool, once A05 has shown where they fit; it closes
// with the line the shard on the glasses closes with (75/1).
void magnifier_and_tool() {
    clear_moods();
    if (a05_flags[8] == 0)
        handler_83();
    else
        reveal(77, 0, 123, 0.7f, 6, magnifier_and_tool_effect, 75, 1);
}

void handler_78() {
    clear_moods();
    say(78, 0);
}
void handler_79() {
    clear_moods();
    say(79, 0);
}
void handler_80() {
    clear_moods();
    say(80, 0);
}
void handler_81() {
    clear_moods();
    say(81, 0);
}
void handler_82() {
    clear_moods();
    say(82, 0);
}
void handler_83() {
    clear_moods();
    say(83, coin());
}

const Handler kHandlers[] = {
    look_amber,        look_licence,     look_bag,           look_key,          look_bottle,
    look_water_container, look_snowshoes, look_toy_dog,      look_shard,        look_spray,
    look_binoculars,   look_glasses,     look_branch,        look_monkey,       look_hair_clip,
    look_slingshot,    look_tool,        look_magnifier,     look_rubber,       room_line_69,
    room_line_70,      water_on_toy_dog, bottle_on_toy_dog,  shard_on_key,      shard_on_branch,
    shard_on_glasses,  branch_and_rubber, magnifier_and_tool, handler_78,       handler_79,
    handler_80,        handler_81,       handler_82,         handler_83,
};
constexpr u16 kFirstHandlerSlot = 50;
static_assert(sizeof kHandlers / sizeof kHandlers[0] == 34, "slots 50-83");

}  // namespace

void chapter_a_init_objects() {
    for (int slot = 0; slot < kChapterSlots; ++slot) handler_table[slot] = do_nothing;
    handler_table[1] = do_nothing;
    for (int i = 0; i < kStockReplies; ++i) handler_table[kFirstStockReplySlot + i] = stock_reply_handlers[i];
    for (u16 i = 0; i < sizeof kHandlers / sizeof kHandlers[0]; ++i) handler_table[kFirstHandlerSlot + i] = kHandlers[i];
}
