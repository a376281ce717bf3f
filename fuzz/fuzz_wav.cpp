// The WAV reader (PCM, IMA ADPCM, MP3 inside) and the MP3 decoder on
// arbitrary bytes, decoded whole, sought, and played by the mixer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/decoder.h"
#include "media/audio/mixer.h"

namespace {

media::Driver* driver() {
    static media::Driver* d = [] {
        if (!media::startup(media::Output::Manual, false)) std::abort();
        return media::open_driver(44100, 16, 2);
    }();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool mp3 = !media::looks_like_wav(data, size);
    auto decoder = media::open_decoder(std::make_unique<media::MemorySource>(data, size), mp3, nullptr);
    if (decoder) {
        if (decoder->channels() < 1 || decoder->channels() > 2) __builtin_trap();
        std::vector<i16> frames(2 * 4096);
        u64 total = 0;
        while (u32 n = decoder->decode(frames.data(), 4096)) {
            if (n > 4096) __builtin_trap();
            total += n;
            if (total > decoder->length()) __builtin_trap();
        }
        u64 length = decoder->length();
        for (u64 at : {length / 2, length, length + 5}) {
            decoder->seek(at);
            decoder->decode(frames.data(), 64);
        }
        u64 byte = decoder->byte_map().byte_of_frame(length / 3);
        if (decoder->byte_map().frame_of_byte(byte) > length) __builtin_trap();
    }
    // The same bytes as a memory sample, played for a moment at half speed.
    media::Sample* sample = media::allocate_sample(driver());
    media::set_sample_file(sample, data, static_cast<u32>(size));
    media::set_sample_playback_rate(sample, 22050);
    media::set_sample_loop_count(sample, 0);
    media::start_sample(sample);
    i16 out[2 * 256];
    media::mix(out, 256);
    // Stopped, placed anywhere, resumed.
    media::stop_sample(sample);
    media::set_sample_position(sample, static_cast<u32>(size) - static_cast<u32>(size / 3));
    media::resume_sample(sample);
    media::mix(out, 64);
    media::release_sample(sample);
    return 0;
}
