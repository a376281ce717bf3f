// Speech, subtitles and lip-sync of the two talk slots: slot 0 is the player
// character, slot 1 the other speaker of the moment. A say function starts a
// phrase and returns at once; the speech upkeep advances it tick by tick.
// Also the text drawing of the bottom band that subtitles, the status line
// and the menus share.
#pragma once

#include <array>

#include "platform/types.h"

extern u8 speech_active;        // talk slot 0 (the player) is speaking
extern u8 other_speech_active;  // talk slot 1 (the other speaker) is in use
// 0 voice only, 1 voice and subtitles, 2 subtitles only.
extern u8 subtitle_mode;

constexpr int kTimelineCodes = 1000;
constexpr int kSubtitleLines = 10;
constexpr int kSubtitleLineBytes = 130;
// The layout works on at most this many characters of a text.
constexpr u32 kLayoutChars = 324;

struct TalkSlot {
    u16 text_slot;   // text record of the part being said
    u8 line_count;   // subtitle lines of the part
    u8 parts_left;   // parts after this one
    u16 voice;       // voice number of the part
};
extern TalkSlot talk_slot0, talk_slot1;
// By talk slot: the phrase has no voice of its own (the placeholder voice
// plays and the mouth is timed by letters).
extern u32 no_voice_flag[2];
// By talk slot: mouth steps done in the current part, the steps after which
// it ends (65535: the voice stream decides), and the mouth ticks since a
// part ended (255 after a skip).
extern u16 speech_steps[2];
extern u16 speech_step_limit[2];
extern u8 part_gap[2];
// Mouth codes of slot 0 and slot 1, the index of the next code of each, and
// the code slot 1 shows now (slot 0's is mouth_code).
extern u8 mouth_timeline[kTimelineCodes];
extern u8 mouth_timeline_other[kTimelineCodes];
extern u16 mouth_index;
extern u16 mouth_index_other;
extern u8 other_mouth_code;
// The eye codes of a recorded track (padded with its last code), or zeros.
extern u8 eye_timeline[kTimelineCodes];
// Calls of next_mouth_frame until the eyes are decided again.
extern u8 blink_countdown;
// The subtitle lines of each slot, zero-terminated.
extern char text_lines[2][kSubtitleLines][kSubtitleLineBytes];

// The say family: bank (0 global, 1 room section, 2 next part), key1, key2.
// Slot 0 with colour 12 and the voice on channel 0 at full volume, centred.
void say_phrase(u8 bank, u16 key1, u8 key2);
// The same after setting the portrait's mood for every part.
void say_with_mood(u8 bank, u16 key1, u8 key2, u8 mood);
// Slot 1, in the given colour, the voice on channel 1.
void say_phrase_other(u8 bank, u16 key1, u8 key2, u8 colour, f32 volume, f32 pan);
void say_phrase_other_3d(u8 bank, u16 key1, u8 key2, u8 colour, f32 x, f32 y, f32 z, f32 volume, f32 pan);
// Slot 1 without subtitles, the voice on the given channel.
void say_phrase_other_voice_only(u8 bank, u16 key1, u8 key2, i8 channel, f32 volume, f32 pan);
void say_phrase_other_3d_voice_only(u8 bank, u16 key1, u8 key2, u8 unused, f32 x, f32 y, f32 z, f32 volume,
                                    f32 pan);
// Slot 1 with neither subtitles nor voice, timed by letters.
void say_phrase_other_silent(u8 bank, u16 key1, u8 key2);

// Clears the subtitles; closes the slot's voice only when it is the
// placeholder voice still playing (a real line is never cut here).
void stop_talking(u8 slot);

// The speech upkeep of either slot, on the slot's mouth tick. A skip ends the
// part on this tick (call it when the click, Enter or Escape was taken);
// advance_speech runs the gap between parts, the steps and the end of a part,
// and returns 1 when the phrase ended on this tick.
// For slot 1 with the mouth, show_other_mouth (when given) draws the codes
// at a timeline index before the index moves on, and kRestMouth when the
// part ends, before its subtitles are cleared. The following parts are shown
// in follow_on_colour when it is 0-255, else in the colour the line began in.
constexpr i32 kRestMouth = -1;
constexpr i32 kFollowOnAsBegun = -1;
void skip_speech_part(u8 slot);
u8 advance_speech(u8 slot, u8 with_mouth, void (*show_other_mouth)(i32 index) = nullptr,
                  i32 follow_on_colour = kFollowOnAsBegun);

// The mouth timeline of a part: the recorded track of RESOURCE.004, or one
// built from the text.
void build_lipsync_timeline(u8 slot, u16 text_slot, u16 voice);
// False when the line has no usable recorded track.
bool load_recorded_mouth_track(u8 slot, u16 voice);
// A timeline's code at an index; 0 past its end.
u8 timeline_code(const u8* timeline, u32 index);
// The next code of slot 0's timeline (also stored in mouth_code); every 4th
// call the eyes are decided.
u8 next_mouth_frame();

// Mouth codes from letters (code page 1252 bytes).
bool is_vowel(u8 c);
u8 vowel_mouth_code(u8 c);
bool is_consonant(u8 c);
// The code of consonant c before next; *pending set when it takes the shape
// of the vowel after it.
u8 consonant_mouth_code(u8 c, u8 next, u8 previous_code, bool* pending);

// Text: glyph numbers by byte (190: no glyph), space advance by font.
constexpr u8 kNoGlyph = 190;
constexpr i32 kNoPreviousGlyph = -1;
extern const std::array<u8, 256> char_to_glyph;
extern const u8 font_space_width[2];
// Width in pixels of a zero-terminated text.
i32 measure_text(const char* text, u8 font);
// widths[k] := the width of text[0..k) followed by suffix, for k = 0..n, in
// one pass.
void measure_prefixes_with_suffix(const char* text, u32 n, const char* suffix, u8 font, i32* widths);
// Where glyph starts after previous (kNoPreviousGlyph: none) when the pen
// stands at x.
i32 kern_glyph_pair(u8 font, i32 previous, i32 glyph, i32 x);
// Lays the text of a record out into the slot's lines; the line count (0-3).
u8 layout_subtitles(u8 slot, u16 text_slot);
// Draws the slot's lines centred into the subtitle rows and recomposes them.
void draw_subtitles(u8 colour, u8 line_count, u8 slot);
// Draws one text into the bottom band buffer with its top-left at (x, y), in
// a font and a text colour; everything outside the band is clipped.
void draw_band_text(const char* text, u8 font, u8 colour, i32 x, i32 y);
// The same for the first count characters (fewer when the text ends first),
// characters mark_start to mark_start + mark_length - 1 in mark_colour, and
// with caret the underscore glyph 4 pixels left of the pen's end. Returns
// the pen's end.
i32 draw_band_text_span(const char* text, u32 count, u8 font, u8 colour, i32 x, i32 y, u32 mark_start,
                        u32 mark_length, u8 mark_colour, bool caret);
