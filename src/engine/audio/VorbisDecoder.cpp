// Ogg Vorbis through stb_vorbis (the implementation comes from the system's stb library).
#include "engine/audio/AudioDecoder.h"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::audio {

// Decodes the stream block by block into one interleaved buffer, which is then handed to the clip.
// Once the stream is open, each way out has to close it.
ClipResult decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.size() > std::size_t(INT_MAX))
        return {nullptr, "Ogg Vorbis: file too large"};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!v)
        return {nullptr, "Ogg Vorbis: cannot open stream (error " + std::to_string(error) + ")"};

    stb_vorbis_info info = stb_vorbis_get_info(v);
    int channels = info.channels;
    int frequency = int(info.sample_rate);
    if (channels < 1 || channels > kMaxChannels || frequency < 1) {
        stb_vorbis_close(v);
        return {nullptr, "Ogg Vorbis: unsupported stream (" + std::to_string(channels) +
                             " channels, " + std::to_string(frequency) + " Hz)"};
    }

    std::vector<float> pcm;
    // The stated length is only a hint for the first allocation; decoding reads to the end.
    unsigned int stated = stb_vorbis_stream_length_in_samples(v);
    // The bound keeps a damaged header from reserving a huge buffer. 2^26 frames is about 23
    // minutes at 48000 Hz; longer streams still decode, with the buffer growing as they go.
    if (stated > 0 && stated < (1u << 26))
        pcm.reserve(std::size_t(stated) * std::size_t(channels));
    std::vector<float> block(4096 * std::size_t(channels));
    for (;;) {
        int frames =
            stb_vorbis_get_samples_float_interleaved(v, channels, block.data(), int(block.size()));
        if (frames <= 0)
            break;
        // The decoder takes the buffer size in floats but returns frames per channel, so 4096
        // stereo frames append 8192 values.
        pcm.insert(pcm.end(), block.begin(), block.begin() + frames * channels);
    }
    // Read before closing, as the handle is gone afterwards. It matters only when nothing was
    // decoded; audio obtained before an error is kept.
    error = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (pcm.empty())
        return {nullptr, "Ogg Vorbis: no audio decoded (error " + std::to_string(error) + ")"};
    return {AudioClip::create(std::move(name), channels, frequency, std::move(pcm)), {}};
}

} // namespace engine::audio
