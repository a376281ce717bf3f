/*
 * Runs the speech of two talk slots, the player's (0) and another speaker's (1), and draws text
 * into the bottom band. A say function builds a SayForm and passes it to start_phrase, which finds
 * the text and voice, lays out and draws the subtitles, builds the mouth timeline and starts the
 * voice. advance_speech is then called on each mouth tick: it counts steps until the step limit or
 * the end of the voice stream, waits out the gap between parts and starts the next part or ends
 * the phrase. Per-slot state lives in two-element globals selected by the slot helpers, and
 * say_forms keeps each slot's form so that later parts are said the same way. All text measuring
 * and drawing walks a Pen through pen_step, which takes glyph widths and kerning from the font
 * tables.
 */
#include "scene/speech.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_archive.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"

u8 speech_active;
u8 other_speech_active;
u8 subtitle_mode = 1;

TalkSlot talk_slot0, talk_slot1;
u32 no_voice_flag[2];
u16 speech_steps[2];
u16 speech_step_limit[2];
u8 part_gap[2];
u8 mouth_timeline[kTimelineCodes];
u8 mouth_timeline_other[kTimelineCodes];
u16 mouth_index;
u16 mouth_index_other;
u8 other_mouth_code;
u8 eye_timeline[kTimelineCodes];
u8 blink_countdown = 4;
char text_lines[2][kSubtitleLines][kSubtitleLineBytes];

namespace {

// Colour of slot 0's subtitles, also the starting colour of both stored forms.
constexpr u8 kPlayerColour = 12;
// A voice entry shorter than this many bytes is treated as no voice, and the phrase falls back to
// the placeholder voice.
constexpr u32 kShortestVoiceBytes = 500;
// Each lipsync record is a u32 file offset, a u16 code count and a u8 eye flag; only voices below
// kLipsyncRecords have a record.
constexpr u32 kLipsyncRecordBytes = 7;
constexpr u32 kLipsyncRecords = 11500;
constexpr int kSubtitleRows = 84;
// Height of the bottom band, used to clip glyph rows when drawing.
constexpr int kBandRows = 168;
// Size of the kerning grid; glyph_info rejects glyphs that do not fit in it.
constexpr int kGridWidth = 56;
constexpr int kGridRows = 28;
// Pixel values from kEmptyPixel up are transparent; lower values index a colour ramp and are
// compared when glyphs overlap.
constexpr u8 kEmptyPixel = 17;

// VOICE_PLAIN plays on the form's channel, VOICE_AT plays positioned on channel 1, and VOICE_NONE
// plays nothing.
enum VoiceCall : u8 { VOICE_NONE, VOICE_PLAIN, VOICE_AT };

// How a say function of the slot shows and voices its parts; the next part
// of a phrase is said the way its first part was.
struct SayForm {
    u8 subtitles;
    u8 colour;
    VoiceCall voice;
    // Used only by VOICE_PLAIN; VOICE_AT always plays on channel 1.
    i8 channel;
    // x, y and z are read only for VOICE_AT.
    f32 volume, pan, x, y, z;
    u8 full_end;  // the end of the phrase also clears the subtitles
};

// Each start_phrase overwrites the slot's entry; a later part of slot 1 reuses it, and the upkeep
// reads it to find the voice channel.
SayForm say_forms[2] = {
    {1, kPlayerColour, VOICE_PLAIN, 0, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1},
    {1, kPlayerColour, VOICE_PLAIN, 1, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1},
};

// Any nonzero slot number selects slot 1 in these helpers.
TalkSlot& slot_state(u8 slot) { return slot ? talk_slot1 : talk_slot0; }
u8& active_flag(u8 slot) { return slot ? other_speech_active : speech_active; }
u8* timeline_of(u8 slot) { return slot ? mouth_timeline_other : mouth_timeline; }
u16& index_of(u8 slot) { return slot ? mouth_index_other : mouth_index; }


// The voice stream of the slot plays (the form has a voice and the setting
// lets voices play).
bool voice_plays(u8 slot) { return say_forms[slot].voice != VOICE_NONE && subtitle_mode < 2; }
// Matches the channel start_phrase played on, so status checks and closes reach the right stream.
i8 voice_channel(u8 slot) { return say_forms[slot].voice == VOICE_AT ? 1 : say_forms[slot].channel; }

// Returns 0 when the archive has no entries or the number is out of range, so such a voice falls
// under kShortestVoiceBytes.
u32 voice_entry_bytes(u16 voice) {
    if (!v_archive.entries || voice >= v_archive.count) return 0;
    return v_archive.entries[voice].size;
}

// The slot has a voice of its own that times its mouth.
bool slot_has_voice(u8 slot) {
    return say_forms[slot].voice != VOICE_NONE && !no_voice_flag[slot] && slot_state(slot).voice != kNoPhrase;
}

// Slots above kNotFoundTextSlot read as an empty text, which gives zero letters and no subtitle
// lines.
const char* record_text(u16 text_slot) {
    return text_slot <= kNotFoundTextSlot ? reinterpret_cast<const char*>(text_records[text_slot]) : "";
}

void next_part(u8 slot, i32 follow_on_colour);

// Bank 2 moves to the next record of the current phrase, and to the next voice when the phrase has
// its own. Banks 0 and 1 look the phrase up and reset the slot.
void start_phrase(u8 slot, u8 bank, u16 key1, u8 key2, const SayForm& form) {
    TalkSlot& t = slot_state(slot);
    // Stored before anything else, because slot_has_voice and voice_plays, used below and by the
    // upkeep, read the stored form.
    say_forms[slot] = form;
    if (bank == 2) {
        // A part beyond the table's slots would step out of the records.
        if (t.parts_left == 0 || t.text_slot + 1u >= kTextRecordSlots) {
            active_flag(slot) = 0;
            // Only forms with full_end clear the band here; voice-only and silent forms leave it
            // as it is.
            if (form.full_end) stop_talking(slot);
            return;
        }
        ++t.text_slot;
        // A phrase without a voice keeps the placeholder voice for every part.
        if (!no_voice_flag[slot]) ++t.voice;
    } else if (bank < 2) {
        u16 text = find_phrase_text(bank, key1, key2);
        u16 voice = find_phrase_voice(bank, key1, key2);
        u8 parts = count_phrase_parts(bank, key1, key2);
        // A 300-byte entry, for example, is below 500, so the phrase is handled as having no
        // voice.
        if (voice != kNoPhrase && voice_entry_bytes(voice) < kShortestVoiceBytes) voice = kNoPhrase;
        if (text == kNoPhrase) {
            // Shown in a record of its own: phrase 30 keeps its text. One
            // part only, since a next part would step out of that record.
            std::snprintf(reinterpret_cast<char*>(text_records[kNotFoundTextSlot]), kTextRecordBytes,
                          "PHRASE NOT FOUND:  %u - %u", key1, key2);
            text = kNotFoundTextSlot;
            voice = placeholder_voice;
            parts = 1;
        }
        t.text_slot = text;
        t.parts_left = parts;
        // The placeholder voice still plays, but no_voice_flag makes slot_has_voice false, so the
        // mouth is timed by letters.
        if (voice == kNoPhrase) {
            t.voice = placeholder_voice;
            no_voice_flag[slot] = 1;
        } else {
            t.voice = voice;
            no_voice_flag[slot] = 0;
        }
        part_gap[slot] = 3;  // inside its first part
    }
    // parts_left counts the parts after the one starting. A three-part phrase stores 3, which
    // drops to 2 here, then 1 and 0; a bank-2 call at 0 ends the phrase.
    if (t.parts_left > 0) --t.parts_left;
    t.line_count = layout_subtitles(slot, t.text_slot);
    // Must come after the form and no_voice_flag are set, since it decides between recorded and
    // letter timing from them.
    build_lipsync_timeline(slot, t.text_slot, t.voice);
    active_flag(slot) = 1;
    // Input latches and any menu request are cleared at the start of each part.
    left_click_latch = right_click_latch = enter_latch = 0;
    menu_request = 0;
    // Subtitles are drawn in modes 1 and 2; mode 0 is voice only.
    if (form.subtitles && (subtitle_mode == 1 || subtitle_mode == 2)) draw_subtitles(form.colour, t.line_count, slot);
    trace_line("say %u %u %u \"%s\"", bank, key1, key2, plat::cp1252_to_utf8(record_text(t.text_slot)).c_str());
    // Mode 2 never starts a voice, and its parts end by step count instead.
    if (form.voice == VOICE_NONE || subtitle_mode >= 2 || t.voice == kNoPhrase) return;
    if (form.voice == VOICE_AT)
        play_voice_at(1, t.voice, form.x, form.y, form.z, form.volume, form.pan);
    else
        play_voice(form.channel, t.voice, form.volume, form.pan);
}

void next_part(u8 slot, i32 follow_on_colour) {
    // Slot 0's parts go through say_phrase, so they always use the player form and the cursor
    // handling; slot 1 reuses its stored form, with the colour optionally replaced.
    if (slot == 0) {
        say_phrase(2, 0, 0);
        return;
    }
    SayForm form = say_forms[1];
    if (follow_on_colour >= 0 && follow_on_colour <= 255) form.colour = static_cast<u8>(follow_on_colour);
    start_phrase(1, 2, 0, 0, form);
}

// Ticks per letter from the voice size: bytes / 120 / letters, rounded up once the fraction
// reaches 0.3. For example, 12000 bytes over 40 letters gives 2.5, which becomes 3; a result of
// 2.2 becomes 2; and 500 bytes over 100 letters gives 0.04, which is clamped to 1.
u8 period_from_voice(u32 bytes, u32 letters) {
    f32 p = static_cast<f32>(bytes) / 120.0f / static_cast<f32>(letters);
    f32 whole = std::floor(p);
    f32 period = whole + (p - whole >= 0.3f ? 1.0f : 0.0f);
    // The timer needs at least one tick a step, and the period is a byte.
    return static_cast<u8>(std::clamp(period, 1.0f, 255.0f));
}

}  // namespace

// --- the say family ---------------------------------------------------------------------------

void say_phrase(u8 bank, u16 key1, u8 key2) {
    // A bank-2 call with no parts left only ends the phrase, so the cursor and blink state are
    // left alone in that case.
    if (!(bank == 2 && talk_slot0.parts_left == 0)) {
        hide_cursor();
        blink_flag = 0;
    }
    start_phrase(0, bank, key1, key2, {1, kPlayerColour, VOICE_PLAIN, 0, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1});
}

void say_with_mood(u8 bank, u16 key1, u8 key2, u8 mood) {
    // The gesture ends before the mood changes, and every part's mood is set so that later parts
    // keep it.
    end_portrait_gesture();
    portrait_mood = mood;
    std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, mood);
    say_phrase(bank, key1, key2);
}

void say_phrase_other(u8 bank, u16 key1, u8 key2, u8 colour, f32 volume, f32 pan) {
    start_phrase(1, bank, key1, key2, {1, colour, VOICE_PLAIN, 1, volume, pan, 0.0f, 0.0f, 0.0f, 1});
}

void say_phrase_other_3d(u8 bank, u16 key1, u8 key2, u8 colour, f32 x, f32 y, f32 z, f32 volume, f32 pan) {
    start_phrase(1, bank, key1, key2, {1, colour, VOICE_AT, 1, volume, pan, x, y, z, 1});
}

void say_phrase_other_voice_only(u8 bank, u16 key1, u8 key2, i8 channel, f32 volume, f32 pan) {
    // No subtitles and full_end 0: this phrase never touches the band.
    start_phrase(1, bank, key1, key2, {0, 0, VOICE_PLAIN, channel, volume, pan, 0.0f, 0.0f, 0.0f, 0});
}

void say_phrase_other_3d_voice_only(u8 bank, u16 key1, u8 key2, u8, f32 x, f32 y, f32 z, f32 volume, f32 pan) {
    start_phrase(1, bank, key1, key2, {0, 0, VOICE_AT, 1, volume, pan, x, y, z, 0});
}

void say_phrase_other_silent(u8 bank, u16 key1, u8 key2) {
    // VOICE_NONE makes slot_has_voice false, so the mouth runs at period 8 for one step per
    // letter.
    start_phrase(1, bank, key1, key2, {0, 0, VOICE_NONE, 1, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0});
}

void stop_talking(u8 slot) {
    // The call is normalised to 0 or 1 before it indexes the per-slot arrays.
    slot = slot ? 1 : 0;
    // In mode 0 nothing was drawn, so the band is neither cleared nor recomposed.
    if (subtitle_mode != 0) {
        std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * kSubtitleRows, u16{0});
        draw_bottom_band_rows(0, 3);
    }
    // The mouth period returns to 15 only once slot 0 has no parts left.
    if (slot == 0 && talk_slot0.parts_left == 0) mouth_period[0].store(15);
    if (say_forms[slot].voice != VOICE_NONE && slot_state(slot).voice == placeholder_voice &&
        voice_stream_status(voice_channel(slot)) != SOUND_STATUS_DONE)
        close_voice_stream(voice_channel(slot));
}

// --- the upkeep --------------------------------------------------------------------------------

void skip_speech_part(u8 slot) {
    slot = slot ? 1 : 0;
    // Setting the steps to the limit makes the next advance_speech end the part, even when the
    // limit is 65535.
    speech_steps[slot] = speech_step_limit[slot];
    // Only inside a part with a playing voice: the stream is closed, and 255 tells advance_speech
    // to start the next part at once without the gap.
    if (voice_plays(slot) && part_gap[slot] >= 3) {
        close_voice_stream(voice_channel(slot));
        part_gap[slot] = 255;
    }
}

u8 advance_speech(u8 slot, u8 with_mouth, void (*show_other_mouth)(i32 index), i32 follow_on_colour) {
    slot = slot ? 1 : 0;
    // Gap values 0 and 1 only count ticks; at 2 the next part starts, and the increment leaves 3,
    // which means inside a part.
    if (part_gap[slot] < 3) {
        if (part_gap[slot] == 2) next_part(slot, follow_on_colour);
        ++part_gap[slot];
        return 0;
    }
    // A finished voice stream ends the part this tick; that is how parts with the 65535 limit end.
    if (voice_plays(slot) && voice_stream_status(voice_channel(slot)) == SOUND_STATUS_DONE)
        speech_steps[slot] = speech_step_limit[slot];
    // Each step shows one timeline code: slot 0 through next_mouth_frame, slot 1 through the
    // callback and other_mouth_code.
    if (speech_steps[slot] < speech_step_limit[slot]) {
        ++speech_steps[slot];
        if (with_mouth) {
            if (slot == 0) {
                next_mouth_frame();
                player_redraw_flag = 1;
            } else {
                if (show_other_mouth) show_other_mouth(mouth_index_other);
                other_mouth_code = timeline_code(mouth_timeline_other, mouth_index_other);
                // The index stops at 65535; past 1000 codes, timeline_code already reads 0.
                if (mouth_index_other < 65535) ++mouth_index_other;
            }
        }
        return 0;
    }
    // The part is over.
    if (with_mouth) {
        if (slot == 0) {
            mouth_code = 0;
            player_redraw_flag = 1;
        } else {
            if (show_other_mouth) show_other_mouth(kRestMouth);
            other_mouth_code = 0;
        }
    }
    stop_talking(slot);
    if (slot_state(slot).parts_left > 0) {
        left_click_latch = right_click_latch = enter_latch = 0;
        // Mode 2 starts the next part on this tick; after a skip, gap value 5 marks the new part
        // as started and skips the gap.
        if (subtitle_mode == 2) {
            next_part(slot, follow_on_colour);
        } else if (part_gap[slot] == 255) {
            part_gap[slot] = 5;
            next_part(slot, follow_on_colour);
        } else {
            part_gap[slot] = 0;  // the next part starts two ticks later
        }
        return 0;
    }
    // No parts are left, so the slot goes idle and the call reports the end of the phrase.
    active_flag(slot) = 0;
    stop_talking(slot);
    return 1;
}

// --- mouth timelines ---------------------------------------------------------------------------

u8 timeline_code(const u8* timeline, u32 index) { return index < kTimelineCodes ? timeline[index] : 0; }

bool load_recorded_mouth_track(u8 slot, u16 voice) {
    slot = slot ? 1 : 0;
    // Returning false makes build_lipsync_timeline time the mouth from the text.
    if (!lipsync_available || !lipsync_file || voice >= kLipsyncRecords) return false;
    le::Reader record(lipsync_table + kLipsyncRecordBytes * voice, kLipsyncRecordBytes);
    u32 offset = record.u32_at(0);
    u32 count = record.u16_at(4);
    bool eyes = record.u8_at(6) != 0;
    // An offset or count of zero means the voice has no recorded track.
    if (offset == 0 || count == 0) return false;
    // The codes must lie wholly inside the file, or the mouth is timed from
    // the text.
    if (std::fseek(lipsync_file, 0, SEEK_END) != 0) return false;
    long size = std::ftell(lipsync_file);
    // With eyes, the file must hold count mouth bytes and then count eye bytes: offset 1000 and
    // count 200 need a file of at least 1400 bytes.
    if (size < 0 || static_cast<u64>(offset) + static_cast<u64>(count) * (eyes ? 2 : 1) > static_cast<u64>(size))
        return false;
    // Only the first 1000 codes are read, but the step limit below uses the full count; later
    // steps show code 0.
    u32 codes = std::min<u32>(count, kTimelineCodes);
    u8* timeline = timeline_of(slot);
    std::memset(timeline, 0, kTimelineCodes);
    if (std::fseek(lipsync_file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(timeline, 1, codes, lipsync_file) != codes) {
        // A failed read leaves an all-zero timeline and reports no track.
        std::memset(timeline, 0, kTimelineCodes);
        return false;
    }
    std::memset(eye_timeline, 0, kTimelineCodes);
    if (eyes) {
        // The eye track starts after the whole mouth track.
        if (std::fseek(lipsync_file, static_cast<long>(offset + count), SEEK_SET) == 0 &&
            std::fread(eye_timeline, 1, codes, lipsync_file) == codes)
            std::fill(eye_timeline + codes, eye_timeline + kTimelineCodes, eye_timeline[codes - 1]);
        else
            std::memset(eye_timeline, 0, kTimelineCodes);
    }
    // Recorded tracks use this fixed period and tick, not the period derived from the voice size.
    mouth_period[slot].store(5);
    mouth_tick[slot].store(2);
    speech_steps[slot] = 0;
    index_of(slot) = 0;
    // With a voice and not in mode 2, the voice stream ends the part; otherwise the track's own
    // length does.
    speech_step_limit[slot] =
        (subtitle_mode == 2 || !slot_has_voice(slot)) ? static_cast<u16>(count) : u16{65535};
    return true;
}

void build_lipsync_timeline(u8 slot, u16 text_slot, u16 voice) {
    slot = slot ? 1 : 0;
    bool has_voice = slot_has_voice(slot);
    // A recorded track is tried only when the slot has its own voice.
    if (has_voice && load_recorded_mouth_track(slot, voice)) return;
    // Letter timing has no eye track.
    std::memset(eye_timeline, 0, kTimelineCodes);
    const u8* text = reinterpret_cast<const u8*>(record_text(text_slot));
    u32 letters = static_cast<u32>(std::strlen(reinterpret_cast<const char*>(text)));
    u8 period = 8;
    // Period 8 is used without a voice or in mode 2; otherwise the period spreads the letters over
    // the voice's length.
    if (subtitle_mode < 2 && has_voice && letters > 0) period = period_from_voice(voice_entry_bytes(voice), letters);
    mouth_period[slot].store(period);

    u8* timeline = timeline_of(slot);
    std::memset(timeline, 0, 400);
    // Only the first 400 letters get codes; later steps read zeros.
    u32 filled = std::min<u32>(letters, 400);
    bool pending = false;
    u32 pending_at = 0;
    // Vowels give their shape and fill a consonant left pending. A pending consonant's slot later
    // takes the next vowel's shape, spaces repeat the code before them, and other bytes give 0. In
    // "sa", 's' takes the previous code and is pending, then 'a' writes its code at both slots.
    for (u32 i = 0; i < filled; ++i) {
        u8 c = text[i];
        // This is the code already written for the letter before, not the letter itself.
        u8 previous = i > 0 ? timeline[i - 1] : 0;
        u8 next = i + 1 < letters ? text[i + 1] : 0;
        u8 code = 0;
        if (is_vowel(c)) {
            code = vowel_mouth_code(c);
            if (pending) {
                timeline[pending_at] = code;
                pending = false;
            }
        } else if (is_consonant(c)) {
            bool takes_vowel = false;
            code = consonant_mouth_code(c, next, previous, &takes_vowel);
            if (takes_vowel) {
                pending = true;
                pending_at = i;
            }
        } else if (c == ' ') {
            code = previous;
        }
        timeline[i] = code;
    }
    speech_steps[slot] = 0;
    index_of(slot) = 0;
    // A part timed by letters lasts at least one step.
    u16 limit = static_cast<u16>(std::max<u32>(letters, 1));
    speech_step_limit[slot] = (subtitle_mode == 2 || !has_voice) ? limit : u16{65535};
}

u8 next_mouth_frame() {
    // A countdown already at 0 is due at once; otherwise the eyes are decided every fourth call.
    if (blink_countdown == 0 || --blink_countdown == 0) {
        blink_countdown = 4;
        // Closed eyes always open at the next decision; open eyes close with a 1 in 5 chance.
        if (blink_flag)
            blink_flag = 0;
        else if (game_rand() % 5 == 0)
            blink_flag = 1;
    }
    mouth_code = timeline_code(mouth_timeline, mouth_index);
    if (mouth_index < 65535) ++mouth_index;
    return mouth_code;
}

bool is_vowel(u8 c) { return vowel_mouth_code(c) != 0; }

// Each row lists the bytes of one mouth shape; the result is the row number plus 1, or 0 for a
// byte in no row.
u8 vowel_mouth_code(u8 c) {
    static const u8 vowels[5][6] = {
        {65, 97, 181, 160, 142, 132}, {69, 101, 144, 130, 211, 137}, {73, 105, 214, 161, 216, 139},
        {79, 111, 224, 162, 153, 148}, {85, 117, 233, 163, 154, 129},
    };
    for (u8 shape = 0; shape < 5; ++shape)
        for (u8 v : vowels[shape])
            if (v == c) return static_cast<u8>(shape + 1);
    return 0;
}

// ASCII letters that are not in the vowel table, plus byte 225.
bool is_consonant(u8 c) {
    if (is_vowel(c)) return false;
    return (c >= 'B' && c <= 'Z') || (c >= 'b' && c <= 'z') || c == 225;
}

u8 consonant_mouth_code(u8 c, u8 next, u8 previous_code, bool* pending) {
    *pending = false;
    // Only ASCII a-z is folded to upper case; other bytes stay as given.
    u8 upper = (c >= 'a' && c <= 'z') ? static_cast<u8>(c - 32) : c;
    u8 next_upper = (next >= 'a' && next <= 'z') ? static_cast<u8>(next - 32) : next;
    bool next_vowel = is_vowel(next);
    switch (upper) {
        case 'B':
        case 'P':
        // These letters close the mouth: code 0.
        case 'V': return 0;
        case 'F': return 5;
        case 'L':
            // A double L gives code 3; otherwise L keeps the previous code, and it waits for a
            // following vowel.
            if (next_upper == 'L') return 3;
            if (next_vowel) *pending = true;
            return previous_code;
        // M closes the mouth before a vowel but does not take that vowel's shape.
        case 'M': return next_vowel ? 0 : previous_code;
        case 'S':
        case 225:
            if (next_vowel) *pending = true;
            return previous_code;
        default:
            // Other consonants keep the previous code before a space and wait before a vowel;
            // otherwise they close the mouth.
            if (next == ' ') return previous_code;
            if (next_vowel) {
                *pending = true;
                return previous_code;
            }
            return 0;
    }
}

// --- text --------------------------------------------------------------------------------------

namespace {

// Built at compile time: every byte starts as kNoGlyph, then letters, digits and the pairs table
// give glyph numbers.
constexpr std::array<u8, 256> make_char_to_glyph() {
    std::array<u8, 256> map{};
    for (u8& g : map) g = kNoGlyph;
    map[' '] = 254;
    for (int c = 'A'; c <= 'Z'; ++c) map[c] = static_cast<u8>(c - 'A');
    for (int c = 'a'; c <= 'n'; ++c) map[c] = static_cast<u8>(26 + c - 'a');
    for (int c = 'o'; c <= 'z'; ++c) map[c] = static_cast<u8>(41 + c - 'o');
    for (int c = '0'; c <= '9'; ++c) map[c] = static_cast<u8>(58 + c - '0');
    const u8 pairs[][2] = {
        {'(', 68},  {')', 69},  {'-', 70},  {'+', 71},  {'=', 72},  {'<', 73},  {'>', 74},  {'/', 75},
        {'\\', 76}, {',', 77},  {';', 78},  {'.', 79},  {':', 80},  {'"', 81},  {'!', 83},  {'?', 85},
        {'[', 87},  {']', 88},  {'#', 89},  {'\'', 90}, {'~', 91},  {18, 92},   {'_', 107}, {'$', 112},
        {'&', 113}, {'{', 115}, {'}', 116}, {'@', 118}, {'%', 180}, {133, 187}, {145, 90},  {146, 90},
        {150, 70},  {161, 82},  {169, 106}, {171, 110}, {174, 114}, {178, 181}, {183, 117}, {187, 111},
        {188, 188}, {191, 84},  {193, 101}, {196, 144}, {199, 94},  {201, 102}, {203, 145}, {205, 103},
        {207, 146}, {209, 86},  {211, 104}, {214, 147}, {218, 105}, {220, 109}, {223, 93},  {224, 96},
        {225, 53},  {226, 148}, {227, 189}, {228, 139}, {231, 95},  {232, 97},  {233, 54},  {234, 149},
        {235, 140}, {236, 98},  {237, 55},  {239, 141}, {241, 40},  {242, 99},  {243, 56},  {246, 142},
        {249, 100}, {250, 57},  {252, 108}, {255, 143},
    };
    for (const auto& p : pairs) map[p[0]] = p[1];
    return map;
}

}  // namespace

const std::array<u8, 256> char_to_glyph = make_char_to_glyph();
const u8 font_space_width[2] = {5, 5};

namespace {

struct Glyph {
    const u8* pixels;  // rows x width bytes, or null when it draws nothing
    u8 top, rows, width;
};

// A glyph record, checked: one whose pixels leave the font's bytes or that
// does not fit the kerning grid draws nothing and is as wide as it says (at
// most the grid's width).
Glyph glyph_info(u8 font, i32 glyph) {
    // A font or glyph out of range gives a zero-width glyph that draws nothing.
    if (font > 1 || glyph < 0 || glyph >= static_cast<i32>(kFontGlyphs)) return {nullptr, 0, 0, 0};
    // A record holds a u32 pixel offset and then top, rows and width bytes.
    le::Reader r(glyph_table[font] + glyph * kGlyphRecordBytes, kGlyphRecordBytes);
    u32 offset = r.u32_at(0);
    u8 top = r.u8_at(4), rows = r.u8_at(5), width = r.u8_at(6);
    // A glyph that is too wide or too tall, or whose pixels overrun the font, keeps its width
    // capped at 56 but draws nothing: width 60 gives 56.
    if (width > kGridWidth || top + rows > kGridRows ||
        static_cast<u64>(offset) + static_cast<u64>(rows) * width > kGlyphPixelBytes)
        return {nullptr, 0, 0, static_cast<u8>(std::min<int>(width, kGridWidth))};
    return {glyph_pixels[font] + offset, top, rows, width};
}

// The pen walking along a text: x, and the glyph before it (none after a
// space).
struct Pen {
    i32 x = 0;
    i32 previous = kNoPreviousGlyph;
};

// Moves the pen over character i of text[0..n); calls place(glyph, start)
// for a glyph.
template <typename Place>
void pen_step(Pen& pen, const u8* text, u32 i, u32 n, u8 font, Place&& place) {
    u8 c = text[i];
    if (c == ' ') {
        i32 advance = font_space_width[font ? 1 : 0];
        // In font 0 a space is 2 narrower next to glyph 55 before it or glyph 98 after it: 5
        // becomes 3.
        if (font == 0 && ((i > 0 && char_to_glyph[text[i - 1]] == 55) || (i + 1 < n && char_to_glyph[text[i + 1]] == 98)))
            advance -= 2;
        pen.x += advance;
        pen.previous = kNoPreviousGlyph;
        return;
    }
    i32 glyph = char_to_glyph[c];
    // The kerned start replaces the pen's x, and the pen moves on by the glyph's width from there.
    i32 start = kern_glyph_pair(font, pen.previous, glyph, pen.x);
    place(glyph, start);
    pen.x = start + glyph_info(font, glyph).width;
    pen.previous = glyph;
}

// Moves the pen without placing anything, for measuring.
void pen_step(Pen& pen, const u8* text, u32 i, u32 n, u8 font) {
    pen_step(pen, text, i, n, font, [](i32, i32) {});
}

i32 measure_span(const u8* text, u32 n, u8 font) {
    Pen pen;
    for (u32 i = 0; i < n; ++i) pen_step(pen, text, i, n, font);
    return pen.x;
}

}  // namespace

i32 measure_text(const char* text, u8 font) {
    if (!text) return 0;
    return measure_span(reinterpret_cast<const u8*>(text), static_cast<u32>(std::strlen(text)), font);
}

// For each k, a copy of the pen after text[0..k-1) walks text[k-1] and the suffix, so the kerning
// against earlier glyphs is kept. With text "ab", n 2 and suffix ".", widths[0] is the width of
// ".", widths[1] of "a." and widths[2] of "ab.". Each prefix costs only the suffix's length.
void measure_prefixes_with_suffix(const char* text, u32 n, const char* suffix, u8 font, i32* widths) {
    const u8* bytes = reinterpret_cast<const u8*>(text);
    u32 m = static_cast<u32>(std::strlen(suffix));
    // The last two characters of the prefix and the suffix: a blank's
    // advance looks at the characters on both sides.
    std::string tail;
    Pen pen;  // after text[0..k-1) (the characters before the prefix's last)
    for (u32 k = 0; k <= n; ++k) {
        tail.clear();
        if (k >= 2) tail += text[k - 2];
        if (k >= 1) tail += text[k - 1];
        tail.append(suffix, m);
        const u8* t = reinterpret_cast<const u8*>(tail.data());
        u32 length = static_cast<u32>(tail.size());
        Pen p = pen;
        // When k is 2 or more, tail[0] is text[k-2], kept only for the space rule; the walk starts
        // at text[k-1].
        for (u32 i = k >= 2 ? 1 : 0; i < length; ++i) pen_step(p, t, i, length, font);
        widths[k] = p.x;
        if (k >= 1) pen_step(pen, bytes, k - 1, n, font);
    }
}

i32 kern_glyph_pair(u8 font, i32 previous, i32 glyph, i32 x) {
    // After a space or at the start of a text, the glyph starts at the pen.
    if (previous == kNoPreviousGlyph) return x;
    Glyph prev = glyph_info(font, previous);
    Glyph next = glyph_info(font, glyph);
    i32 w_prev = prev.width, w_new = next.width;
    // A previous glyph of width 0 or 1 is stepped over: width 1 at x 100 gives 101.
    if (w_prev <= 1) return x - w_prev + 2;
    // The previous glyph's pixels are copied into the grid with transparent pixels as 0, so the
    // new glyph can be tested against them.
    u8 grid[kGridRows][kGridWidth] = {};
    for (int row = 0; prev.pixels && row < prev.rows; ++row)
        for (int col = 0; col < w_prev; ++col) {
            u8 b = prev.pixels[row * w_prev + col];
            grid[prev.top + row][col] = b < kEmptyPixel ? b : 0;
        }
    // The new glyph slides left one column per k, starting with its column 0 under the previous
    // glyph's last column. The first shift where a new pixel is lower than the grid value gives x
    // - 1 - k. With w_prev 10, w_new 8 and x 100, a hit at k 0 gives 99, and no hit up to k 7
    // gives 96.
    for (i32 k = 0;; ++k) {
        if (k >= w_new - 1) return x - w_new + 4;
        i32 column0 = w_prev - 1 - k;  // the previous glyph's column under the new one's column 0
        for (int row = 0; next.pixels && row < next.rows; ++row)
            for (int col = 0; col < w_new && column0 + col < kGridWidth; ++col)
                if (next.pixels[row * w_new + col] < grid[next.top + row][column0 + col]) return x - 1 - k;
        // At the previous glyph's first column the slide stops: w_prev 3 at x 100 gives 99.
        if (column0 == 0) return x - w_prev + 2;
    }
}

// Copies up to 324 characters into a space-padded buffer and fills words into lines until each
// line reaches a target width, keeping at most three lines.
u8 layout_subtitles(u8 slot, u16 text_slot) {
    slot = slot ? 1 : 0;
    const char* source = record_text(text_slot);
    u8 work[kLayoutChars + 1];
    std::memset(work, ' ', sizeof work);
    u32 n = std::min<u32>(static_cast<u32>(std::strlen(source)), kLayoutChars);
    std::memcpy(work, source, n);
    // Only each line's first byte is cleared; lines beyond the count stay empty strings.
    for (auto& line : text_lines[slot]) line[0] = 0;

    i32 whole = measure_span(work, n, 0);
    bool has_space = std::memchr(work, ' ', n) != nullptr;
    i32 target = 1024;
    // A text of moderate width is split: at width 900 the target becomes 810, so the word crossing
    // 810 starts a second line.
    if (whole > 680 && whole <= 1024 && has_space) target = static_cast<i32>(static_cast<f32>(whole) * 0.9f);

    u32 starts[3] = {}, ends[3] = {};
    i32 widths[3] = {};
    u32 words[3] = {};
    int line = 0;
    u32 pos = 0;
    while (pos < n && work[pos] == ' ') ++pos;
    bool more = false;
    int rounds = 0;
    while (pos < n) {
        // A fourth line is not kept; the third line gets the ellipsis instead.
        if (line == 3) {
            more = true;
            break;
        }
        // The third line gets 1010 only while the target is still the full 1024.
        i32 limit = (line == 2 && target == 1024) ? 1010 : target;
        Pen pen;
        u32 end = pos, count = 0;
        for (;;) {
            Pen p = pen;
            u32 j = end;
            while (j < n && work[j] == ' ') pen_step(p, work, j++, n, 0);
            if (j >= n) break;
            while (j < n && work[j] != ' ') pen_step(p, work, j++, n, 0);
            // The word that makes the line reach the target starts the next
            // one; a line's first word stays on it, however wide.
            if (count > 0 && p.x >= limit) break;
            pen = p;
            end = j;
            ++count;
            if (p.x >= limit) break;
        }
        starts[line] = pos;
        ends[line] = end;
        widths[line] = pen.x;
        words[line] = count;
        // A line narrower than half the one before: a narrower target, and
        // the line before is laid out again.
        if (line > 0 && widths[line] * 2 < widths[line - 1] && words[line - 1] > 1 && rounds < 64) {
            ++rounds;
            target = static_cast<i32>(static_cast<f32>(target) * 0.9f);
            --line;
            pos = starts[line];
            continue;
        }
        pos = end;
        while (pos < n && work[pos] == ' ') ++pos;
        ++line;
    }
    u8 count = static_cast<u8>(line);
    for (u8 k = 0; k < count; ++k) {
        // A line holds at most 129 characters plus its terminator.
        u32 length = std::min<u32>(ends[k] - starts[k], kSubtitleLineBytes - 1);
        char* out = text_lines[slot][k];
        std::memcpy(out, work + starts[k], length);
        if (more && k == 2) {
            // The rest is dropped: "..." over the line's last character.
            length = std::min<u32>(length, kSubtitleLineBytes - 3);
            // Length 10 puts "..." at bytes 9 to 11, and the line becomes 12 long.
            std::memcpy(out + length - 1, "...", 3);
            length += 2;
        }
        out[length] = 0;
    }
    return count;
}

i32 draw_band_text_span(const char* text, u32 count, u8 font, u8 colour, i32 x, i32 y, u32 mark_start,
                        u32 mark_length, u8 mark_colour, bool caret) {
    // An unknown colour draws nothing and returns x unchanged.
    if (!text || colour >= kTextColours) return x;
    // An unknown mark colour turns the marking off, and the whole text uses colour.
    if (mark_colour >= kTextColours) mark_length = 0;
    const u16* ramp = text_colour_ramps[colour][rgb555 ? 1 : 0];
    const u16* mark_ramp = text_colour_ramps[mark_length ? mark_colour : colour][rgb555 ? 1 : 0];
    // What a glyph already drew on this line: a pixel is drawn only over a
    // lighter one.
    static u8 coverage[kGridRows][kBandWidth];
    // Cleared on every call, so the overlap rule works within one text only; it is indexed by
    // glyph row and band column.
    std::memset(coverage, 0, sizeof coverage);
    const u8* bytes = reinterpret_cast<const u8*>(text);
    // strnlen stops at count or at the terminator, whichever comes first.
    u32 n = static_cast<u32>(strnlen(text, count));
    auto draw_glyph = [&](i32 glyph, i32 start, const u16* colours) {
        Glyph g = glyph_info(font, glyph);
        for (int row = 0; g.pixels && row < g.rows; ++row) {
            i32 py = y + g.top + row;
            if (py < 0 || py >= kBandRows) continue;
            for (int col = 0; col < g.width; ++col) {
                i32 px = x + start + col;
                if (px < 0 || px >= kBandWidth) continue;
                u8 b = g.pixels[row * g.width + col];
                u8& seen = coverage[g.top + row][px];
                // Transparent pixels, and values not above what this call already drew at that
                // spot, are skipped.
                if (b >= kEmptyPixel || b <= seen) continue;
                seen = b;
                bottom_band_buffer[py * kBandWidth + px] = colours[b];
            }
        }
    };
    Pen pen;
    for (u32 i = 0; i < n; ++i) {
        // Written as a subtraction, so mark_start plus mark_length cannot overflow.
        bool marked = i >= mark_start && i - mark_start < mark_length;
        pen_step(pen, bytes, i, n, font,
                 [&](i32 glyph, i32 start) { draw_glyph(glyph, start, marked ? mark_ramp : ramp); });
    }
    // The entry caret: the underscore over the character before the pen.
    if (caret) draw_glyph(char_to_glyph['_'], pen.x - 4, ramp);
    // The caret does not move the pen, so the result is the end of the text.
    return x + pen.x;
}

void draw_band_text(const char* text, u8 font, u8 colour, i32 x, i32 y) {
    // A count of all ones means up to the terminator.
    draw_band_text_span(text, 0xffffffffu, font, colour, x, y, 0, 0, 0, false);
}

void draw_subtitles(u8 colour, u8 line_count, u8 slot) {
    slot = slot ? 1 : 0;
    std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * kSubtitleRows, u16{0});
    for (u8 i = 0; i < line_count && i < kSubtitleLines; ++i) {
        char* line = text_lines[slot][i];
        // Lines are centred on column 512: a width of 300 starts at 362.
        i32 x0 = 512 - measure_text(line, 0) / 2;
        // A straight double quote that opens a quotation takes the opening
        // quote's glyph.
        for (u32 k = 0; line[k]; ++k)
            if (line[k] == '"' && (k == 0 || line[k - 1] == ' ')) line[k] = 18;
        // Lines are placed 21 rows apart, starting at the band's top.
        draw_band_text(line, 0, colour, x0, 21 * i);
    }
    draw_bottom_band_rows(0, 3);
}
