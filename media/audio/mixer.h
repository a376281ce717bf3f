// Our software mixer: what the game's sound layer plays through.
//
// Output is 44100 Hz stereo, 16-bit. Voices belong to driver groups; each
// group has a master level, a 3D listener and one room reverb. A voice is a
// memory sample (an entry decoded whole) or a stream (decoded ahead, a small
// buffer at a time, through the file callbacks).
//
// Statuses: kStatusDone (2) for a voice that is allocated, loaded or opened
// but not started, or that has ended; kStatusPlaying (4); kStatusStopped (8)
// for a stopped sample or a paused stream. Resuming a sample or un-pausing a
// stream that is done but not at its end (loaded or opened, ended by a call,
// or placed at a position) starts it from its position; on a playing voice,
// or one that ran to its end, it does nothing.
//
// Loop counts: 1 plays once, n plays n times, 0 repeats without end. The
// loop count a voice reports is the number of passes still to play,
// counting the current one (0 for endless).
//
// Volume and pan: pan 0.0 is left, 0.5 centre, 1.0 right, by a balance law:
//   left gain = volume x min(1, 2 x (1 - pan)), right gain = volume x min(1, 2 x pan)
// so a centred voice plays at its full level on both sides, and moving it
// off centre fades the far side out while the near side keeps its level.
// A stereo voice's left and right channels take the left and right gains.
//
// 3D: a voice given a 3D position (or distances) is placed against its
// group's listener. Its level falls with the distance d as an inverse-distance
// law held between the minimum and maximum distance:
//   gain = 1 for d <= min;  min / d between;  min / max for d >= max
// and its pan is 0.5 + 0.5 x (x - listener x) / d (centre when d is 0); a
// stereo source is mixed to mono first. Without distances set, min is 1 and
// max 1000000000.
//
// Occlusion o (0-1): a one-pole low-pass whose corner falls from 22050 Hz
// (o = 0) to 2050 Hz (o = 1), and a level of 1 - o / 2.
//
// Reverb: each voice sends (after occlusion, volume, 3D and pan) its mono
// mix x its wet level to the group's reverb; its dry level scales what it
// adds directly. A voice's levels are dry 1.0 and wet 0.0 until set. The
// group's master reverb levels scale the sum of the dry paths and the reverb
// tail; the group's master volume scales both. See reverb.h for the room types.
//
// A mono group (opened with one channel) mixes every voice to mono and
// ignores pan.
//
// Rate: a voice plays at its data's own rate unless given a playback rate in
// Hz; it is resampled to 44100 Hz by linear interpolation.
//
// Positions: ms positions are time in the decoded sound; byte positions are
// offsets into the stored data (the WAV data chunk, or the whole MP3 entry)
// and keep to its units: a PCM frame, an IMA ADPCM block, an MPEG frame.
//
// Threads: every call here may come from any thread; the mixer's state is
// guarded by one lock. With decoding on a thread, a thread of the mixer's own
// keeps every stream's buffer full and runs the file callbacks of a stream's
// reading and seeking (a new position is taken there, at its next fill);
// only opening a stream (its header) and reading a whole file run them on
// the caller's thread. The pull only mixes what is decoded; a started stream
// waits silently, where it is, until its first frames are. Without the
// thread, the pull decodes what it needs first, on the calling thread.
//
// Fed streams: a stream whose sound its owner hands over as it comes (a
// video's sound track, decoded as its frames are). The mixer pulls the
// feed while it mixes, only as many frames as the pass plays, so that what
// the owner drops or pauses falls silent within one pass. A fed stream plays
// from start_stream until it is closed; while its feed has nothing to give
// it is silent and keeps playing (its status stays playing).
//
// Every call takes a null driver, sample or stream and does nothing (a query
// answers as for a voice that has ended), so callers whose entry failed to
// load need no tests of their own.
#pragma once

#include <memory>

#include "media/audio/source.h"
#include "platform/types.h"

namespace media {

constexpr i32 kStatusDone = 2;
constexpr i32 kStatusPlaying = 4;
constexpr i32 kStatusStopped = 8;

constexpr int kOutputRate = 44100;

struct Driver;
struct Sample;
struct Stream;

enum class Output : u8 {
    Device,  // the platform's audio device pulls the mix
    Manual,  // the caller pulls with mix() (tests, benchmarks)
};

// Starts the mixer; false when the audio device cannot open (the mixer then
// stays off and every call is a no-op).
bool startup(Output output, bool decode_on_thread);
// Stops the device and the decoding thread and frees every driver, sample
// and stream; handles held by callers are invalid afterwards.
void shutdown();
bool running();

// Mixes frame_count stereo frames into frames (overwriting them).
void mix(i16* frames, int frame_count);

void set_file_callbacks(const FileCallbacks& callbacks);

// Reads a whole named file through the callbacks; nullptr when it cannot.
// The memory is released with free_file.
void* read_file(const char* name, u32* size);
void free_file(void* memory);

// --- drivers (groups) -----------------------------------------------------
// channels 1 makes a mono group; rate and bits are what the caller asks for
// (the output is always 44100 Hz, 16-bit).
Driver* open_driver(u32 rate, u32 bits, u32 channels);
void set_master_volume(Driver* driver, f32 level);
f32 master_volume(Driver* driver);
void set_listener_position(Driver* driver, f32 x, f32 y, f32 z);
void set_room_type(Driver* driver, u32 type);
void set_master_reverb(Driver* driver, f32 time, f32 predelay, f32 damping);
void set_master_reverb_levels(Driver* driver, f32 dry, f32 wet);
void master_reverb_levels(Driver* driver, f32* dry, f32* wet);

// --- memory samples ---------------------------------------------------------
Sample* allocate_sample(Driver* driver);
void release_sample(Sample* sample);
// Decodes a whole WAV or MP3 entry held in memory into the sample (the
// memory is not kept) and resets its settings to the defaults: volume 1.0,
// pan 0.5, no 3D position, no occlusion, reverb levels 1.0 and 0.0, the
// data's own rate, loop count 1. False when the data is not understood.
bool set_sample_file(Sample* sample, const void* data, u32 size);
void start_sample(Sample* sample);   // from the start
void stop_sample(Sample* sample);    // playing -> stopped, position kept
void resume_sample(Sample* sample);  // stopped, or done before its end -> playing from the position
void end_sample(Sample* sample);     // -> done, position 0
i32 sample_status(Sample* sample);
void set_sample_loop_count(Sample* sample, i32 loops);
i32 sample_loop_count(Sample* sample);
void set_sample_volume_pan(Sample* sample, f32 volume, f32 pan);
void sample_volume_pan(Sample* sample, f32* volume, f32* pan);
void set_sample_3d_distances(Sample* sample, f32 min_distance, f32 max_distance);
void set_sample_3d_position(Sample* sample, f32 x, f32 y, f32 z);
void sample_3d_position(Sample* sample, f32* x, f32* y, f32* z);
void set_sample_occlusion(Sample* sample, f32 occlusion);
f32 sample_occlusion(Sample* sample);
void set_sample_reverb_levels(Sample* sample, f32 dry, f32 wet);
void sample_reverb_levels(Sample* sample, f32* dry, f32* wet);
// How the data's two channels reach the voice's two sides before volume and
// pan (identity until set; each gain held to 0.0-2.0): left from left, left
// from right, right from left, right from right. A mono sound feeds both.
void set_sample_channel_gains(Sample* sample, f32 left_from_left, f32 left_from_right, f32 right_from_left,
                              f32 right_from_right);
void sample_channel_gains(Sample* sample, f32 gains[4]);
void set_sample_playback_rate(Sample* sample, i32 rate);
i32 sample_playback_rate(Sample* sample);
u32 sample_position(Sample* sample);  // bytes
void set_sample_position(Sample* sample, u32 byte_position);
i32 sample_ms_position(Sample* sample);
void set_sample_ms_position(Sample* sample, i32 ms);
i32 sample_length_ms(Sample* sample);

// --- streams ------------------------------------------------------------------
// Opens a named file through the callbacks as a stream on a driver (decoded
// as MP3 when the name ends in ".mp3", else as a WAV); nullptr on failure.
Stream* open_stream(Driver* driver, const char* name);
void close_stream(Stream* stream);
// A fresh stream starts from its position; any other from the start.
void start_stream(Stream* stream);
void pause_stream(Stream* stream, bool pause);
i32 stream_status(Stream* stream);
void set_stream_loop_count(Stream* stream, i32 loops);
i32 stream_loop_count(Stream* stream);
i32 stream_ms_position(Stream* stream);
void set_stream_ms_position(Stream* stream, i32 ms);
i32 stream_length_ms(Stream* stream);
// The stream's voice, for volume, pan, 3D, occlusion and reverb.
Sample* stream_sample(Stream* stream);

// --- fed streams ------------------------------------------------------------------
class SoundFeed {
   public:
    virtual ~SoundFeed() = default;
    // Sample frames per second of what pull gives.
    virtual u32 rate() const = 0;
    // Fills up to `frames` stereo frames (left, right) and answers how many it
    // wrote; fewer, or none, when it has no more now. Called on the mixing
    // thread with the mixer's lock held: it must not call the mixer.
    virtual u32 pull(i16* out, u32 frames) = 0;
};

// A stream on a driver fed by `feed` (which the mixer holds until the stream
// is closed); nullptr when the mixer is off. Start, pause, close, status and
// the voice settings work as for other streams; loop counts and positions
// are not used.
Stream* open_fed_stream(Driver* driver, std::shared_ptr<SoundFeed> feed);

}  // namespace media
