#include "engine/video.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "media/audio/mixer.h"
#include "scene/hooks.h"
#include "scene/speech.h"
#include "scene/video_speech.h"

VideoHandle video_handles[VIDEO_SLOTS];
u16 current_video_slot;
u32 video_playing;
u32 current_video_frame;
u32 video_last_frame;
VideoRedrawHook video_redraw_hook = do_nothing;
u32 video_split_view;
VideoRect split_view_source_rect, split_view_target_rect;
u32 video_lipsync_on;
u32 resume_line_at_next_frame;

namespace {

constexpr int kTracks = 4;
constexpr i32 kScreenW = plat::kScreenWidth;
constexpr i32 kScreenH = plat::kScreenHeight;
constexpr i32 kViewTop = 84;

// Speaker levels of tracks 0-3 of a video opened with sound (front left,
// front right, centre, low frequency, rear left, rear right; 32768 full).
// They reach the two outputs by media::mix_bins_to_stereo: centre and rears
// at 0.707 into both sides, the low-frequency speaker dropped.
const media::MixBins kTrackMixBins[kTracks] = {
    {32768, 32768, 0, 0, 0, 0},
    {0, 0, 32768, 0, 0, 0},
    {0, 0, 0, 32768, 0, 0},
    {12768, 12768, 0, 0, 32768, 32768},
};

// What the engine keeps of an open video: its file name for the trace, and
// the mixer streams its sound tracks play on.
struct OpenVideo {
    VideoHandle video = nullptr;
    char name[64] = {};
    media::Stream* streams[kTracks] = {};
};
OpenVideo open_videos[VIDEO_SLOTS];

OpenVideo* record_of(VideoHandle video) {
    if (!video) return nullptr;
    for (OpenVideo& r : open_videos)
        if (r.video == video) return &r;
    return nullptr;
}

const char* name_of(VideoHandle video) {
    const OpenVideo* r = record_of(video);
    return r ? r->name : "none";
}

void close_streams(OpenVideo& r) {
    for (media::Stream*& s : r.streams) {
        media::close_stream(s);
        s = nullptr;
    }
}

u32 open_into(VideoHandle* slot, const char* name, bool with_sound) {
    if (!slot || !name) return 0;
    // A slot opened again lets go of the video it held.
    if (*slot) close_video(slot, name);
    OpenVideo* record = nullptr;
    for (OpenVideo& r : open_videos)
        if (!record && !r.video) record = &r;
    media::VideoOptions options;
    if (with_sound) {
        options.select_tracks = true;
        options.tracks = {0, 1, 2, 3};
    }
    std::string error = "every video slot is in use";
    std::unique_ptr<media::Video> video;
    if (record) video = media::Video::open(plat::resolve_data_path(name), options, &error);
    if (!video) {
        trace_line("video %s: %s", name, error.c_str());
        // A damaged file is reported like a missing one: either way there is
        // no video to play.
        show_message_box(name, "ERROR: File not found", plat::Icon::Exclamation);
        return 0;
    }
    if (with_sound)
        for (u32 t = 0; t < kTracks; ++t) video->set_mix_bins(t, kTrackMixBins[t]);
    record->video = video.release();
    file_name_of_path(name, record->name, sizeof(record->name));
    for (u32 i = 0; i < record->video->sound_count() && i < kTracks; ++i) {
        SoundLock lock(sound_mutex);
        record->streams[i] = media::open_fed_stream(video_sound_driver, record->video->sound(i));
        media::start_stream(record->streams[i]);
    }
    *slot = record->video;
    return 1;
}

// --- drawing --------------------------------------------------------------------

media::PixelLayout copy_layout() {
    switch (video_surface_type) {
        case 10: return media::PixelLayout::Rgb565;
        case 9: return media::PixelLayout::Rgb555;
        case 1: return media::PixelLayout::Rgb24;
        default: return media::PixelLayout::Rgb32;
    }
}

// A rectangle cut to the 1024 x 768 surfaces (x2 < x1 leaves it empty).
VideoRect clamp_rect(VideoRect r) {
    r.x1 = std::clamp(r.x1, 0, kScreenW);
    r.x2 = std::clamp(r.x2, r.x1, kScreenW);
    r.y1 = std::clamp(r.y1, 0, kScreenH);
    r.y2 = std::clamp(r.y2, r.y1, kScreenH);
    return r;
}

// The decoded picture (whole, or the area of it) to the top left of the
// video surface; false when the surface cannot be locked.
bool copy_picture(VideoHandle video, const VideoRect* area) {
    u32 pitch = 0;
    u8* pixels = lock_surface(video_surface, &pitch);
    if (!pixels) return false;
    media::Surface surface{pixels, static_cast<i32>(pitch), kScreenW, kScreenH, copy_layout()};
    if (area) {
        VideoRect a = clamp_rect(*area);
        video->copy_rect(surface, {a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1}, 0, 0);
    } else {
        video->copy_frame(surface, 0, 0);
    }
    unlock_surface(video_surface);
    return true;
}

// The source rectangle of the video surface to the target's place on the
// back buffer, both cut to the screen; the size is the smaller of the two.
bool blit_to_back(VideoRect source, VideoRect target) {
    source = clamp_rect(source);
    target = clamp_rect(target);
    i32 w = std::min(source.x2 - source.x1, target.x2 - target.x1);
    i32 h = std::min(source.y2 - source.y1, target.y2 - target.y1);
    if (w <= 0 || h <= 0) return true;
    return blit_with_retry(back_surface, target.x1, target.y1, video_surface, source.x1, source.y1, w, h, false);
}

VideoRect view_source() {
    return {video_source_rect.left, video_source_rect.top, video_source_rect.right, video_source_rect.bottom};
}

VideoRect view_target() {
    return {video_target_rect.left, video_target_rect.top, video_target_rect.right, video_target_rect.bottom};
}

// The frame, its source rectangle at the target's place on the back buffer
// (both cut to the screen; the size is the smaller of the two). When the
// picture covers the whole source rectangle it is converted straight into
// the back buffer; otherwise it goes through the video surface as a whole
// frame, so that what lies beyond the picture comes from there as before.
bool frame_to_back(VideoHandle video, VideoRect source, VideoRect target) {
    source = clamp_rect(source);
    target = clamp_rect(target);
    const i32 w = std::min(source.x2 - source.x1, target.x2 - target.x1);
    const i32 h = std::min(source.y2 - source.y1, target.y2 - target.y1);
    const media::PictureView* picture = video->picture();
    const bool covered = picture && source.x1 + w <= picture->width && source.y1 + h <= picture->height;
    if (!covered) return copy_picture(video, nullptr) && blit_to_back(source, target);
    if (w <= 0 || h <= 0) return true;
    u32 pitch = 0;
    u8* pixels = lock_surface(back_surface, &pitch);
    if (!pixels) return false;
    media::Surface surface{pixels, static_cast<i32>(pitch), kScreenW, kScreenH, copy_layout()};
    video->copy_rect(surface, {source.x1, source.y1, w, h}, target.x1, target.y1);
    unlock_surface(back_surface);
    return true;
}

// The target rectangle of the front buffer into the back buffer, after a
// flip, so that both hold the frame.
bool front_to_back(VideoRect source, VideoRect target) {
    source = clamp_rect(source);
    target = clamp_rect(target);
    const i32 w = std::min(source.x2 - source.x1, target.x2 - target.x1);
    const i32 h = std::min(source.y2 - source.y1, target.y2 - target.y1);
    if (w <= 0 || h <= 0) return true;
    return blit_with_retry(back_surface, target.x1, target.y1, primary_surface, target.x1, target.y1, w, h, false);
}

// The frame pipelines of the playing loops; false when a step failed, which
// ends the player.
bool show_in_view(VideoHandle video) {
    if (!frame_to_back(video, view_source(), view_target()) || !flip_with_retry()) return false;
    // Subtitles go into the bottom band of the back buffer between two
    // frames; the band is copied back after each flip so that both buffers
    // hold the line and it does not blink every other frame.
    const VideoRect band = {0, kScreenH - static_cast<i32>(bottom_band_height), kScreenW, kScreenH};
    return front_to_back(band, band);
}

bool show_in_both_buffers(VideoHandle video, VideoRect source, VideoRect target) {
    return frame_to_back(video, source, target) && flip_with_retry() && front_to_back(source, target);
}

// --- the playing loop's steps ------------------------------------------------------

// One waiting message to the window procedure a frame; while the program is
// in the background the video waits on its frame (switching away paused the
// sound, the video's with it).
void message_step() {
    plat::Message m;
    if (plat::take_message(&m) && m.type != plat::MsgType::Quit) window_procedure(m);
    while (!app_active.load() && !quit_requested.load()) pump_frame();
}

void decode_frame(VideoHandle video) {
    video->decode();
    if (resume_line_at_next_frame) {
        resume_line_at_next_frame = 0;
        resume_npc_line();
    }
}

u32 frame_period_ms(VideoHandle video) {
    const media::ContainerInfo& info = video->info();
    return info.rate_num ? static_cast<u32>(1000ull * info.rate_den / info.rate_num) : 0;
}

// Waits through the platform until the current frame is due. A paused
// video's clock stands still; its pictures are then paced at the file's rate.
void wait_for_frame(VideoHandle video) {
    if (video->paused()) {
        plat::sleep_ms(frame_period_ms(video));
        return;
    }
    while (!quit_requested.load()) {
        u32 ms = video->wait_ms(plat::ticks_ms());
        if (ms == 0) return;
        plat::sleep_ms(ms);
    }
}

bool at_video_end(VideoHandle video) { return video->frame() >= video->frame_count(); }

void trace_call(VideoHandle video, u32 first, u32 last) { trace_line("video %s %u-%u", name_of(video), first, last); }

// What a still-frame player does once the frame is in the back buffer:
// nothing (quiet), show it, or show it and draw it again into the new back
// buffer, so that both buffers hold it (the rectangles).
enum class AfterBlit { Nothing, Flip, FlipAndBlitAgain };

// The still-frame players: the frame (whole, or an area of it) into the
// video surface and from there to the back buffer, then `after`.
void show_still(VideoHandle video, u32 frame, const VideoRect* area, VideoRect source, VideoRect target,
                AfterBlit after) {
    trace_call(video, frame, frame);
    if (!video || !app_active.load()) return;
    if (video->frame() != frame) video->go_to(frame);
    video->decode();
    // A rectangle is cut into the video surface and drawn from there, twice
    // when both buffers take it; a whole frame goes to the back buffer.
    if (area ? !copy_picture(video, area) || !blit_to_back(source, target) : !frame_to_back(video, source, target))
        return;
    if (after == AfterBlit::Nothing || !flip_with_retry()) return;
    if (after == AfterBlit::FlipAndBlitAgain) blit_to_back(source, target);
}

// The view: the play area between the bands, in view coordinates.
constexpr VideoRect kViewBounds = {0, 0, kScreenW, 600};
constexpr VideoRect kScreenBounds = {0, 0, kScreenW, kScreenH};

// Cuts a rectangle to bounds (x2 < x1 leaves it empty), in 64 bits, so
// that rectangles lying anywhere cannot overflow.
VideoRect cut_to(VideoRect r, VideoRect bounds) {
    auto cut = [](i32 v, i32 lo, i32 hi) { return std::clamp(v, lo, hi); };
    r.x1 = cut(r.x1, bounds.x1, bounds.x2);
    r.x2 = cut(r.x2, r.x1, bounds.x2);
    r.y1 = cut(r.y1, bounds.y1, bounds.y2);
    r.y2 = cut(r.y2, r.y1, bounds.y2);
    return r;
}

// A source rectangle of a frame and the target it is copied to: the source
// cut to the frame, the target to `bounds`, both to the smaller size (each
// keeps its top left corner, as the screen cuts always did). Empty when
// nothing is left.
void clip_copy(VideoRect* source, VideoRect* target, i32 frame_w, i32 frame_h, VideoRect bounds) {
    VideoRect s = cut_to(*source, {0, 0, frame_w, frame_h});
    VideoRect t = cut_to(*target, bounds);
    const i32 w = std::min(s.x2 - s.x1, t.x2 - t.x1);
    const i32 h = std::min(s.y2 - s.y1, t.y2 - t.y1);
    if (w <= 0 || h <= 0) {
        *source = *target = {0, 0, 0, 0};
        return;
    }
    *source = {s.x1, s.y1, s.x1 + w, s.y1 + h};
    *target = {t.x1, t.y1, t.x1 + w, t.y1 + h};
}

// A rectangle of a frame at a place of the screen (view_rows: in view
// coordinates, so cut to the view and then moved below the top band).
void show_rect(VideoHandle video, u32 frame, VideoRect source, VideoRect target, bool view_rows, AfterBlit after) {
    if (video) {
        clip_copy(&source, &target, static_cast<i32>(video->width()), static_cast<i32>(video->height()),
                  view_rows ? kViewBounds : kScreenBounds);
        // Nothing of the rectangle lies in the frame and the place: nothing drawn.
        if (source.x2 <= source.x1) {
            trace_call(video, frame, frame);
            return;
        }
    }
    if (view_rows) {
        target.y1 += kViewTop;
        target.y2 += kViewTop;
    }
    VideoRect from = {0, 0, source.x2 - source.x1, source.y2 - source.y1};
    show_still(video, frame, &source, from, target, after);
}

// The frame loop of play_video and play_video_both_buffers. rects null: each
// frame into the view, the callback once it is shown. rects {source, target}:
// each frame into both buffers, the callback once the next frame is due.
void play_frames(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 first_frame, u64 last_frame,
                 const VideoRect* rects) {
    const u32 first = static_cast<u32>(first_frame), last = static_cast<u32>(last_frame);
    const bool into_view = rects == nullptr;
    trace_call(video, first, last);
    video_last_frame = last;
    if (video) {
        if (video->frame() != first) video->go_to(first);
        for (;;) {
            message_step();
            if (quit_requested.load()) break;
            decode_frame(video);
            if (!(into_view ? show_in_view(video) : show_in_both_buffers(video, rects[0], rects[1]))) break;
            if (into_view && callback && callback() && stop_flag) return;
            current_video_frame = video->frame();
            if (current_video_frame >= last) return;
            if (at_video_end(video)) break;
            video->next_frame(plat::ticks_ms());
            wait_for_frame(video);
            if (!into_view && callback && callback() && stop_flag) return;
        }
    }
    current_video_frame = last;
}

}  // namespace

u32 open_video(VideoHandle* slot, const char* name) { return open_into(slot, name, false); }

u32 open_video_with_sound(VideoHandle* slot, const char* name) { return open_into(slot, name, true); }

void close_video(VideoHandle* slot, const char*) {
    if (!slot || !*slot) return;
    if (OpenVideo* r = record_of(*slot)) {
        {
            SoundLock lock(sound_mutex);
            close_streams(*r);
        }
        r->video = nullptr;
    }
    delete *slot;
    *slot = nullptr;
}

void release_video_sound() {
    for (OpenVideo& r : open_videos) close_streams(r);
}

void play_video(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 first_frame, u64 last_frame) {
    play_frames(video, callback, stop_flag, first_frame, last_frame, nullptr);
}

void play_video_both_buffers(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 first_frame,
                             u64 last_frame, VideoRect source, VideoRect target) {
    const VideoRect rects[2] = {source, target};
    play_frames(video, callback, stop_flag, first_frame, last_frame, rects);
}

void play_video_while_speaking(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 loop_start,
                               u64 loop_end) {
    const u32 start = static_cast<u32>(loop_start), end = static_cast<u32>(loop_end);
    trace_call(video, start, end);
    if (!video) {
        current_video_frame = end;
        return;
    }
    if (video->frame() != current_video_frame) video->go_to(current_video_frame);
    for (;;) {
        message_step();
        if (quit_requested.load()) return;
        decode_frame(video);
        if (!show_in_view(video)) return;
        if (callback && callback() && stop_flag) return;
        if (!other_speech_active) return;
        current_video_frame = video->frame();
        if (current_video_frame < end && !at_video_end(video)) {
            video->next_frame(plat::ticks_ms());
            wait_for_frame(video);
        } else {
            // Back to the loop's start, shown a frame's time after the end.
            video->go_to(start);
            plat::sleep_ms(frame_period_ms(video));
        }
    }
}

void show_video_frame(VideoHandle video, u32 frame) {
    show_still(video, frame, nullptr, view_source(), view_target(), AfterBlit::Flip);
}

void show_video_frame_quiet(VideoHandle video, u32 frame) {
    show_still(video, frame, nullptr, view_source(), view_target(), AfterBlit::Nothing);
}

void show_video_rect(VideoHandle video, u32 frame, VideoRect source, VideoRect target) {
    show_rect(video, frame, source, target, false, AfterBlit::FlipAndBlitAgain);
}

void show_video_rect_view(VideoHandle video, u32 frame, VideoRect source, VideoRect target) {
    show_rect(video, frame, source, target, true, AfterBlit::FlipAndBlitAgain);
}

void show_video_rect_view_quiet(VideoHandle video, u32 frame, VideoRect source, VideoRect target) {
    show_rect(video, frame, source, target, true, AfterBlit::Nothing);
}

void redraw_video_frame() {
    if (video_redraw_hook) video_redraw_hook();
    if (video_redraw_hook == room_i01_set_sequence_data && !i01_video_shown) return;
    VideoHandle video = current_video_slot < VIDEO_SLOTS ? video_handles[current_video_slot] : nullptr;
    if (video_split_view) {
        for (int i = 0; i < 2; ++i)
            show_video_rect(video, current_video_frame, split_view_source_rect, split_view_target_rect);
        return;
    }
    show_video_frame_quiet(video, current_video_frame);
    if (video_lipsync_on && lipsync_region_index < kLipsyncRegions) {
        const LipsyncRegion& region = lipsync_regions[lipsync_region_index];
        VideoHandle from = region.video_slot < VIDEO_SLOTS ? video_handles[region.video_slot] : nullptr;
        const u32 i = mouth_index_other ? mouth_index_other - 1u : 0u;
        show_video_rect_view_quiet(from, region.base_frame + timeline_code(eye_timeline, i), region.eye_rect,
                                   region.eye_rect);
        show_video_rect_view_quiet(from, region.base_frame + timeline_code(mouth_timeline_other, i),
                                   region.mouth_rect, region.mouth_rect);
    }
    if (!app_active.load()) return;
    if (flip_with_retry()) blit_with_retry(back_surface, 0, 0, primary_surface, 0, 0, kScreenW, kScreenH, false);
}

void pause_video(u32 on) {
    if (current_video_slot >= VIDEO_SLOTS) return;
    if (VideoHandle video = video_handles[current_video_slot]) video->pause(on != 0, plat::ticks_ms());
}
