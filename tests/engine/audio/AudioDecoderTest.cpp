/*
 * Assembles sound files byte by byte in memory and decodes them, so the header fields and samples
 * are known in advance. wav() lays out the chunks around sample bytes made by pcm16() or
 * float32(). A result tests as true when decoding worked and otherwise carries an error text,
 * which the tests match by a fragment. The last test goes through a file on disk to cover loading
 * by path.
 */
#include "engine/audio/AudioDecoder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores numbers: 0x1234 becomes 34 12.
void put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Reads exactly four characters, so "fmt " needs its trailing space.
void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(tag[i]));
}

// A WAV file as a writer would make it, with an odd-sized chunk before the data to check
// the padding rule.
Bytes wav(unsigned format, int channels, int rate, int bits, const Bytes& data) {
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 0); // patched below
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(b, 16);
    put16(b, format);
    put16(b, unsigned(channels));
    put32(b, std::uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put32(b, std::uint32_t(rate * channels * bits / 8));
    put16(b, unsigned(channels * bits / 8));
    put16(b, unsigned(bits));
    putTag(b, "note");
    // The size leaves out the pad byte, so a reader that skips only 3 bytes lands on the pad and
    // misses the "data" tag.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0}); // 3 bytes + 1 pad
    putTag(b, "data");
    put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size does not count its own tag and size field, hence the 8.
    std::uint32_t riff = std::uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// Negative samples keep their two's complement bits: -32768 is stored as 00 80.
Bytes pcm16(std::initializer_list<int> samples) {
    Bytes b;
    for (int s : samples)
        put16(b, unsigned(std::uint16_t(std::int16_t(s))));
    return b;
}

Bytes float32(std::initializer_list<float> samples) {
    Bytes b;
    for (float s : samples) {
        std::uint32_t bits;
        // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000.
        std::memcpy(&bits, &s, 4);
        put32(b, bits);
    }
    return b;
}

TEST(AudioDecoder, WavRoundTrips16BitStereoAndFloatMono) {
    auto stereo =
        audio::decode(wav(1, 2, 44100, 16, pcm16({0, 16384, -32768, 32767, -16384, 0})), "stereo");
    ASSERT_TRUE(stereo) << stereo.error;
    EXPECT_EQ(stereo.clip->name(), "stereo");
    EXPECT_EQ(stereo.clip->channels(), 2);
    EXPECT_EQ(stereo.clip->frequency(), 44100);
    EXPECT_EQ(stereo.clip->samples(), 3);
    EXPECT_FLOAT_EQ(stereo.clip->length(), 3.0f / 44100);
    // Samples are scaled by 1/32768, so -32768 gives exactly -1 while 32767 stays just below 1.
    // Six interleaved values make three stereo frames.
    const std::vector<float> expected = {0, 0.5f, -1, 32767 / 32768.0f, -0.5f, 0};
    EXPECT_EQ(stereo.clip->data(), expected);

    // Format 3 is IEEE float, whose samples come through unscaled.
    auto mono = audio::decode(wav(3, 1, 22050, 32, float32({0.25f, -0.75f, 1.0f})), "mono");
    ASSERT_TRUE(mono) << mono.error;
    EXPECT_EQ(mono.clip->channels(), 1);
    EXPECT_EQ(mono.clip->samples(), 3);
    EXPECT_EQ(mono.clip->data(), (std::vector<float>{0.25f, -0.75f, 1.0f}));
}

TEST(AudioDecoder, MalformedFilesAreErrors) {
    const Bytes good = wav(1, 1, 8000, 16, pcm16({1, 2, 3, 4}));
    // The data chunk still announces 8 bytes but only 5 are left.
    Bytes truncatedData(good.begin(), good.end() - 3);
    // Byte 20 is right after the format chunk's size, before its first field.
    Bytes truncatedHeader(good.begin(), good.begin() + 20);
    Bytes oddData = wav(1, 2, 8000, 16, pcm16({1, 2, 3})); // ends inside a stereo frame
    Bytes noData(good.begin(), good.begin() + 48);         // up to the end of the note chunk
    // The RIFF size is set to match the shorter file, so the absent data chunk is the only thing
    // wrong with it.
    std::uint32_t riffSize = std::uint32_t(noData.size() - 8);
    std::memcpy(noData.data() + 4, &riffSize, 4);

    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"truncated data", truncatedData, "truncated"},
        {"truncated header", truncatedHeader, "truncated"},
        {"frame cut short", oddData, "inside a sample frame"},
        {"no data chunk", noData, "no data chunk"},
        {"12-bit samples", wav(1, 1, 8000, 12, pcm16({1})), "sample size"},
        {"no channels", wav(1, 0, 8000, 16, {}), "channel count"},
        {"compressed", wav(2, 1, 8000, 16, pcm16({1})), "encoding"},
        {"empty", {}, "unknown sound format"},
        {"not a sound", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "RIFF/WAVE"},
        {"broken Ogg", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 9, 9, 9}, "Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        auto r = audio::decode(c.bytes, "bad");
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(AudioDecoder, LoadFileNamesTheClipAfterTheFile) {
    testing_support::TempDir dir;
    const Bytes bytes = wav(1, 1, 8000, 16, pcm16({100, 200}));
    {
        // The inner scope closes the stream, so the bytes are written out before loadFile() reads
        // them.
        std::ofstream f(dir.path() / "Horn.wav", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto r = audio::loadFile(dir.path() / "Horn.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name(), "Horn");

    auto missing = audio::loadFile(dir.path() / "None.wav");
    EXPECT_FALSE(missing);
    // The error must name the file that could not be loaded.
    EXPECT_NE(missing.error.find("None.wav"), std::string::npos);
}

} // namespace
