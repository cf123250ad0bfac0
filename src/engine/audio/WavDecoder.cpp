// WAV files: a RIFF container with a "fmt " chunk and a "data" chunk. Chunks may come in any
// order with others between them; every size is checked against the bytes actually present.
#include "engine/audio/AudioDecoder.h"

#include <cstring>

namespace engine::audio {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so little-endian fields read the same on any host and at any alignment.
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

ClipResult fail(std::string why) {
    return {nullptr, "WAV: " + std::move(why)};
}

// Holds the format chunk's values as read; decodeWav() checks them after the chunk walk, before
// sampleAt() relies on them.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Integers are divided by half their range, so 16-bit -32768 gives -1 and 16384 gives 0.5. Float
// samples keep their exact bits and may lie outside -1 to 1.
float sampleAt(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        float v;
        std::uint32_t bits = u32(p);
        std::memcpy(&v, &bits, 4);
        return v;
    }
    switch (f.bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
        return (int(p[0]) - 128) / 128.0f;
    case 16:
        return std::int16_t(u16(p)) / 32768.0f;
    case 24: {
        // The bytes fill the top of the word so that shifting back down extends the sign: FF FF FF
        // becomes 0xFFFFFF00, then -1.
        std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                      std::uint32_t(p[2]) << 24) >>
                         8;
        return v / 8388608.0f;
    }
    default:
        return float(std::int32_t(u32(p)) / 2147483648.0);
    }
}

} // namespace

// Walks the chunks first and judges the format afterwards, since the data chunk may come before
// the format chunk.
ClipResult decodeWav(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    Format fmt;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t at = 12;
    // Stops once both chunks are found, so whatever follows them is neither read nor checked. A
    // chunk header takes 8 bytes; a shorter remainder is ignored.
    while (at + 8 <= bytes.size() && !(data && haveFormat)) {
        const std::uint8_t* chunk = bytes.data() + at;
        std::size_t size = u32(chunk + 4);
        std::size_t body = at + 8;
        // The subtraction cannot wrap, because the loop condition keeps body within the file,
        // whereas body + size could overflow where size_t has 32 bits.
        if (size > bytes.size() - body)
            return fail("truncated chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "'");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return fail("format chunk too short");
            const std::uint8_t* p = chunk + 8;
            fmt.tag = u16(p);
            fmt.channels = u16(p + 2);
            // A rate too large for int turns negative here and is refused by the range check
            // below.
            fmt.frequency = int(u32(p + 4));
            fmt.blockAlign = u16(p + 12);
            fmt.bits = u16(p + 14);
            if (fmt.tag == kFormatExtensible) {
                // The real format is the first two bytes of the sub-format GUID.
                if (size < 40)
                    return fail("extensible format chunk too short");
                fmt.tag = u16(p + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next chunk starts at 20 + 5 + 1 = 26.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }

    if (!haveFormat)
        return fail("no format chunk");
    if (!data)
        return fail("no data chunk");
    if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat)
        return fail("unsupported encoding " + std::to_string(fmt.tag) +
                    " (PCM and 32-bit float are read)");
    bool bitsOk = fmt.tag == kFormatFloat
                      ? fmt.bits == 32
                      : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    if (!bitsOk)
        return fail("unsupported sample size of " + std::to_string(fmt.bits) + " bits");
    if (fmt.channels < 1 || fmt.channels > kMaxChannels)
        return fail("unsupported channel count " + std::to_string(fmt.channels));
    if (fmt.frequency < 1 || fmt.frequency > 384000)
        return fail("unsupported sample rate " + std::to_string(fmt.frequency));
    int bytesPerSample = fmt.bits / 8;
    // With the sample size and channel count already checked, equality here means blockAlign is at
    // least 1, so the modulo below cannot divide by zero.
    if (fmt.blockAlign != bytesPerSample * fmt.channels)
        return fail("block size does not match the channels and sample size");
    if (dataSize % std::size_t(fmt.blockAlign) != 0)
        return fail("data ends inside a sample frame");

    std::size_t count = dataSize / std::size_t(bytesPerSample);
    std::vector<float> pcm(count);
    for (std::size_t i = 0; i < count; ++i)
        pcm[i] = sampleAt(data + i * std::size_t(bytesPerSample), fmt);
    return {AudioClip::create(std::move(name), fmt.channels, fmt.frequency, std::move(pcm)), {}};
}

} // namespace engine::audio
