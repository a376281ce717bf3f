#include "scene/video_speech.h"

#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "scene/skip_input.h"
#include "scene/speech.h"

LipsyncRegion lipsync_regions[kLipsyncRegions];
u16 lipsync_region_index;
u8 other_speaker_colour;
u8 video_lines_done;
u64 video_line_end_time;

namespace {

enum class LipsyncTarget { None, View, Screen };

LipsyncTarget lipsync_target = LipsyncTarget::None;

void copy_rect(VideoHandle video, u32 frame, VideoRect rect) {
    // The video layer cuts the copy to the view (or the screen) and the frame.
    if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1) return;
    if (lipsync_target == LipsyncTarget::View)
        show_video_rect_view(video, frame, rect, rect);
    else
        show_video_rect(video, frame, rect, rect);
}

// The eyes, then the mouth, of the codes at a timeline index, or of the
// base frame (kRestMouth). A region the tables do not hold, or whose video
// slot is empty, draws nothing.
void show_region_codes(i32 index) {
    if (lipsync_region_index >= kLipsyncRegions) return;
    const LipsyncRegion& region = lipsync_regions[lipsync_region_index];
    if (region.video_slot >= VIDEO_SLOTS || !video_handles[region.video_slot]) return;
    VideoHandle video = video_handles[region.video_slot];
    u32 eye = index < 0 ? 0 : timeline_code(eye_timeline, static_cast<u32>(index));
    u32 mouth = index < 0 ? 0 : timeline_code(mouth_timeline_other, static_cast<u32>(index));
    copy_rect(video, region.base_frame + eye, region.eye_rect);
    copy_rect(video, region.base_frame + mouth, region.mouth_rect);
}

// The line's next step on the other speaker's mouth tick, by the
// part-advance rule of the talk slots: the skip, the following parts in
// `follow_on_colour`, the end at the voice's or the timeline's end. The
// video forms count the ended lines (the plain one) and draw the mouth (the
// lip-sync ones); the room ticks outside videos do neither.
// A sprite speaker's mouth: the code at a timeline index, 0 at a part's end.
void (*sprite_mouth)(u8 code);
void show_sprite_mouth(i32 index) {
    sprite_mouth(index < 0 ? 0 : timeline_code(mouth_timeline_other, static_cast<u32>(index)));
}

bool update(u32 allow_skip, LipsyncTarget target, bool count_lines, i32 follow_on_colour, bool in_video,
            void (*mouth)(u8 code) = nullptr) {
    if (allow_skip && other_speech_active && consume_input()) skip_speech_part(1);
    if (!take_tick(mouth_tick[1])) return false;
    if (!other_speech_active) return false;
    lipsync_target = target;
    void (*show)(i32) = target == LipsyncTarget::None ? nullptr : show_region_codes;
    void (*outer_mouth)(u8) = sprite_mouth;
    if (mouth) {
        sprite_mouth = mouth;
        show = show_sprite_mouth;
    }
    u8 ended = advance_speech(1, 1, show, follow_on_colour);
    sprite_mouth = outer_mouth;
    lipsync_target = LipsyncTarget::None;
    if (!ended || !in_video) return ended != 0;
    trace_line("video line end %u", current_video_frame);
    if (!count_lines) return true;
    ++video_lines_done;
    video_line_end_time = current_video_frame;
    return true;
}

}  // namespace

void update_video_speech(u32 allow_skip) { update(allow_skip, LipsyncTarget::None, true, other_speaker_colour, true); }

void update_video_speech_lipsync_view(u32 allow_skip) {
    update(allow_skip, LipsyncTarget::View, false, other_speaker_colour, true);
}

void update_video_speech_lipsync(u32 allow_skip) {
    update(allow_skip, LipsyncTarget::Screen, false, other_speaker_colour, true);
}

void advance_other_speech(u32 allow_skip, u8 follow_on_colour) {
    update(allow_skip, LipsyncTarget::None, false, follow_on_colour, false);
}

bool advance_other_speech_mouth(u32 allow_skip, u8 follow_on_colour, void (*mouth)(u8 code)) {
    return update(allow_skip, LipsyncTarget::None, false, follow_on_colour, false, mouth);
}

void resume_npc_line() {
    if (subtitle_mode > 0) draw_subtitles(other_speaker_colour, talk_slot1.line_count, 1);
    if (subtitle_mode < 2) resume_voice_stream(1);
}
