/*
 * Remembers one piece of music across a room's own music. The handover_saved_ globals hold the
 * channel, archive entry, ms position, loops and volume, read under sound_mutex when a hand-over
 * starts, and hand_back_music plays them again. handover_own_channel tracks the room's channel,
 * and keep_music_handover_in attaches a list of room ranges that lets the pair outlive a
 * registration. Each hand-over first clears the previous pair and range list, and each hand-back
 * clears them at its end.
 */
#include "chapters/common/music_handover.h"

#include "engine/game_state.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"

u8 handover_saved_channel = 255;
i32 handover_saved_entry = -1;
i32 handover_saved_ms = 0;
i32 handover_saved_loops = 0;
f32 handover_saved_volume = 0.0f;
u8 handover_own_channel = 255;

namespace {

const RoomIdRange* kept_rooms = nullptr;
u8 kept_room_count = 0;

// Out-of-range channels, 255 included, count as silent; the stream is read under the lock.
bool music_plays(u8 channel) {
    if (channel >= MUSIC_CHANNELS) return false;
    SoundLock lock(sound_mutex);
    media::Stream* stream = music_stream_handles[channel].load();
    return stream && media::stream_status(stream) == media::kStatusPlaying;
}

}  // namespace

u8 playing_music_channel() {
    // The current channel is preferred; otherwise the lowest playing channel is returned.
    if (music_plays(current_music_channel)) return current_music_channel;
    for (u8 channel = 0; channel < MUSIC_CHANNELS; ++channel)
        if (music_plays(channel)) return channel;
    return 255;
}

void clear_music_handover() {
    handover_saved_channel = 255;
    handover_saved_entry = -1;
    handover_saved_ms = 0;
    handover_saved_loops = 0;
    handover_saved_volume = 0.0f;
    handover_own_channel = 255;
    kept_rooms = nullptr;
    kept_room_count = 0;
}

void keep_music_handover_in(const RoomIdRange* rooms, u8 count) {
    kept_rooms = rooms;
    // A null list forces a count of 0, so the registration check reads nothing.
    kept_room_count = rooms ? count : 0;
}

void music_handover_at_registration() {
    // With chapter_check_flag set, the range check is skipped and the pair is always cleared;
    // otherwise any range that contains room_id keeps it.
    if (!chapter_check_flag)
        for (u8 i = 0; i < kept_room_count; ++i)
            if (room_id >= kept_rooms[i].first && room_id <= kept_rooms[i].last) return;
    clear_music_handover();
}

void hold_music_channel(u8 channel) { handover_own_channel = channel; }

bool music_channel_held_by_room(u8 channel) { return channel == handover_own_channel && music_plays(channel); }

void hand_over_music(u32 entry, i32 loops, f32 volume, u32 fade_ms, i32 start_ms) {
    clear_music_handover();
    const u8 playing = playing_music_channel();
    if (playing < MUSIC_CHANNELS) {
        {
            SoundLock lock(sound_mutex);
            media::Stream* stream = music_stream_handles[playing].load();
            handover_saved_channel = playing;
            handover_saved_entry = music_stream_entry[playing].load();
            handover_saved_ms = media::stream_ms_position(stream);
            handover_saved_loops = media::stream_loop_count(stream);
            handover_saved_volume = music_volume[playing];
        }
        fade_music_stream(static_cast<i8>(playing), handover_saved_volume, 0.0f, fade_ms, 1);
    }
    // For example, music on channel 1 gives own channel 0, while music on 0, 2 or 3, or none
    // (255), gives 1.
    handover_own_channel = playing == 1 ? 0 : 1;
    // A fade of 0 ms sets no volume: without one the music starts at its own.
    play_music_from(static_cast<i8>(handover_own_channel), entry, loops, fade_ms ? 0.0f : volume, volume, fade_ms,
                    start_ms);
}

void hand_over_music_on(u8 watched, u8 own, u32 entry, i32 loops, f32 volume, u32 fade_ms, i32 start_ms,
                        i32 back_loops, f32 back_volume) {
    clear_music_handover();
    if (music_plays(watched)) {
        f32 playing_volume;
        {
            SoundLock lock(sound_mutex);
            media::Stream* stream = music_stream_handles[watched].load();
            handover_saved_channel = watched;
            handover_saved_entry = music_stream_entry[watched].load();
            handover_saved_ms = media::stream_ms_position(stream);
            playing_volume = music_volume[watched];
        }
        // The loops and volume to come back with default to this call's own arguments rather than
        // the stream's; for example, back_volume -1 with volume 0.8 saves 0.8.
        handover_saved_loops = back_loops == kHandOverRoomLoops ? loops : back_loops;
        handover_saved_volume = back_volume < 0.0f ? volume : back_volume;
        fade_music_stream(static_cast<i8>(watched), playing_volume, 0.0f, fade_ms, 1);
    }
    handover_own_channel = own;
    play_music_from(static_cast<i8>(own), entry, loops, fade_ms ? 0.0f : volume, volume, fade_ms, start_ms);
}

void hand_back_music(u32 fade_ms) {
    // With no recorded own channel, whatever channel plays now is the one faded out.
    const u8 own = handover_own_channel < MUSIC_CHANNELS ? handover_own_channel : playing_music_channel();
    hand_back_music(fade_ms, fade_ms, own);
}

void hand_back_music(u32 fade_out_ms, u32 fade_in_ms, u8 channel) {
    if (channel < MUSIC_CHANNELS && music_plays(channel)) {
        f32 volume;
        {
            SoundLock lock(sound_mutex);
            volume = music_volume[channel];
        }
        fade_music_stream(static_cast<i8>(channel), volume, 0.0f, fade_out_ms, 1);
    }
    // The music is restored only when a pair was saved with a position above 0 and on a channel
    // other than the one just faded.
    if (handover_saved_channel < MUSIC_CHANNELS && handover_saved_entry >= 0 && handover_saved_ms > 0 &&
        handover_saved_channel != channel)
        play_music_from(static_cast<i8>(handover_saved_channel), static_cast<u32>(handover_saved_entry),
                        handover_saved_loops, fade_in_ms ? 0.0f : handover_saved_volume, handover_saved_volume,
                        fade_in_ms, handover_saved_ms);
    clear_music_handover();
}
