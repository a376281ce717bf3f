// The mixer at the game's heaviest: 105 voices (4 music and 4 sound streams
// decoding MP3, 2 voice streams, 10 positioned effects with occlusion, 5
// interface samples, 80 positioned room samples), 10 ms of output per pass,
// streams decoded on the calling thread, with and without room reverb.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "media/audio/mixer.h"
#include "tools/forge/sound.h"

namespace {

// In-memory files keyed by name, filled once by make_files and read through the callbacks from
// memory_callbacks.
std::map<std::string, forge::Bytes> files;

// One open handle: the file's bytes and the read position, which stays between 0 and the file
// size. The pointer into files stays valid because std::map elements do not move when other
// entries are added.
struct Open {
    const forge::Bytes* data;
    size_t at;
};

media::FileCallbacks memory_callbacks() {
    media::FileCallbacks c;
    // An unknown name returns 0; a known one gets a new Open at position 0, which close later
    // deletes.
    c.open = [](const char* name, void** handle) -> u32 {
        auto it = files.find(name);
        if (it == files.end()) return 0;
        *handle = new Open{&it->second, 0};
        return 1;
    };
    c.close = [](void* handle) { delete static_cast<Open*>(handle); };
    // Origin 0 counts from the start, 1 from the current position and any other value from the
    // end, and the result is clamped to the file: with size 1000 and position 400, a seek of -500
    // from origin 1 lands on 0.
    c.seek = [](void* handle, i32 offset, u32 origin) -> i32 {
        Open* o = static_cast<Open*>(handle);
        i64 base = origin == 0 ? 0 : origin == 1 ? static_cast<i64>(o->at) : static_cast<i64>(o->data->size());
        o->at = static_cast<size_t>(std::clamp<i64>(base + offset, 0, static_cast<i64>(o->data->size())));
        return static_cast<i32>(o->at);
    };
    // Reads at most what is left: with size 1000, position 900 and a count of 256, it copies 100
    // bytes; at the end it returns 0.
    c.read = [](void* handle, void* buffer, u32 count) -> u32 {
        Open* o = static_cast<Open*>(handle);
        size_t n = std::min<size_t>(count, o->data->size() - o->at);
        std::memcpy(buffer, o->data->data() + o->at, n);
        o->at += n;
        return static_cast<u32>(n);
    };
    return c;
}

// Encodes rate * seconds frames of a tone at amplitude 0.3, so M files are 4 s of 44100 Hz stereo.
forge::Bytes mp3_tone(u32 rate, u32 channels, u32 seconds, f32 hz, u32 bit_rate) {
    forge::Bytes out;
    forge::encode_mp3(forge::make_tone(rate, channels, rate * seconds, hz, 0.3f), channels, rate, bit_rate, &out, nullptr);
    return out;
}

// name_of("M", 2, "mp3") gives "M2.mp3".
std::string name_of(const char* kind, int k, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d.%s", kind, k, extension);
    return name;
}

// Only the first call fills the map. The music streams are stereo 44100 Hz at 128000 and 220 Hz
// steps, the sound streams mono 22050 Hz at 48000 and 330 Hz steps. The voices are 2 s of IMA
// ADPCM, the effect 1 s, the interface sound 0.5 s stereo and the room sound 1.5 s.
void make_files() {
    if (!files.empty()) return;
    for (int k = 0; k < 4; ++k) {
        files[name_of("M", k, "mp3")] = mp3_tone(44100, 2, 4, 220.0f * (k + 1), 128000);
        files[name_of("S", k, "mp3")] = mp3_tone(22050, 1, 3, 330.0f * (k + 1), 48000);
    }
    for (int k = 0; k < 2; ++k)
        files[name_of("V", k, "wav")] =
            forge::build_wav_ima_adpcm(forge::make_tone(22050, 1, 44100, 500.0f + 100 * k, 0.3f), 1, 22050, 256);
    files["effect.wav"] = forge::build_wav_pcm(forge::make_tone(22050, 1, 22050, 700.0f, 0.3f), 1, 22050, 16);
    files["ui.wav"] = forge::build_wav_pcm(forge::make_tone(22050, 2, 11025, 900.0f, 0.3f), 2, 22050, 16);
    files["room.wav"] = forge::build_wav_pcm(forge::make_tone(22050, 1, 33075, 150.0f, 0.3f), 1, 22050, 16);
}

void load(media::Sample* sample, const char* name) {
    const forge::Bytes& b = files[name];
    media::set_sample_file(sample, b.data(), static_cast<u32>(b.size()));
    // A loop count of 0 is set after the file, for every sample loaded.
    media::set_sample_loop_count(sample, 0);
}

void BM_Mix10ms(benchmark::State& state) {
    // Argument 0 runs without reverb and 1 with it.
    const bool reverb = state.range(0) != 0;
    make_files();
    // Manual output: no mixing happens until this code calls media::mix.
    media::startup(media::Output::Manual, false);
    media::set_file_callbacks(memory_callbacks());
    media::Driver* streams = media::open_driver(44100, 16, 2);
    media::Driver* ui = media::open_driver(44100, 16, 1);
    media::Driver* positional = media::open_driver(44100, 16, 2);
    media::set_listener_position(positional, 512, 0, 0);
    // Reverb goes only on the interface and positional drivers, never on the stream driver.
    if (reverb) {
        for (media::Driver* d : {ui, positional}) {
            media::set_room_type(d, 8);
            media::set_master_reverb(d, 2.0f, 0.1f, 0.3f);
            media::set_master_reverb_levels(d, 1.0f, d == ui ? 0.4f : 0.5f);
        }
    }
    for (int k = 0; k < 4; ++k) {
        for (const char* kind : {"M", "S"}) {
            media::Stream* s = media::open_stream(streams, name_of(kind, k, "mp3").c_str());
            media::set_stream_loop_count(s, 0);
            media::set_sample_volume_pan(media::stream_sample(s), 0.5f, 0.3f + 0.1f * k);
            media::start_stream(s);
        }
    }
    for (int k = 0; k < 2; ++k) {
        media::Stream* s = media::open_stream(positional, name_of("V", k, "wav").c_str());
        media::set_stream_loop_count(s, 0);
        if (reverb) media::set_sample_reverb_levels(media::stream_sample(s), 1.0f, 0.5f);
        media::start_stream(s);
    }
    for (int k = 0; k < 10; ++k) {
        media::Sample* s = media::allocate_sample(positional);
        load(s, "effect.wav");
        media::set_sample_3d_distances(s, 400, 6400);
        media::set_sample_3d_position(s, 100.0f * k, 300, 100);
        media::set_sample_occlusion(s, 0.9f);
        media::start_sample(s);
    }
    for (int k = 0; k < 5; ++k) {
        media::Sample* s = media::allocate_sample(ui);
        load(s, "ui.wav");
        media::start_sample(s);
    }
    for (int k = 0; k < 80; ++k) {
        media::Sample* s = media::allocate_sample(positional);
        load(s, "room.wav");
        media::set_sample_volume_pan(s, 0.8f, 0.5f);
        media::set_sample_3d_distances(s, 400, 6400);
        media::set_sample_3d_position(s, 25.0f * k, 200, 100);
        if (reverb) media::set_sample_reverb_levels(s, 1.0f, 0.4f);
        media::start_sample(s);
    }
    // 441 frames are 10 ms at 44100 Hz; the buffer has room for two values per frame.
    i16 out[2 * 441];
    // Twenty mixes run before timing starts, so the timed passes do not include the first ones.
    for (int warm = 0; warm < 20; ++warm) media::mix(out, 441);
    for (auto _ : state) {
        media::mix(out, 441);
        benchmark::DoNotOptimize(out);
    }
    // Each run starts the mixer itself, so it also shuts it down before the next run.
    media::shutdown();
}

// Nine repetitions for each argument, reporting only their aggregates.
BENCHMARK(BM_Mix10ms)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
