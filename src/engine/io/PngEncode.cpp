// PNG encoding. A photo-sized image is filtered and deflated in horizontal strips on a few
// short-lived worker threads (joined before returning; one strip on one thread where the
// platform has no worker threads), the strips joined into one zlib
// stream as parallel gzip tools do: every strip but the last ends on a sync flush, each
// strip is primed with the 32 KiB before it, and the checksums are combined. One thread
// compresses only ~35 MB/s at zlib level 1 on our test machines, too slow for taking a photo.
#include "engine/io/Png.h"

#include "engine/core/WorkerThreads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <zlib.h>

namespace engine::png {
namespace {

constexpr std::size_t kBytesPerStrip = 256u << 10;
constexpr unsigned kMaxStrips = 8;
constexpr std::size_t kWindow = 32u << 10;
constexpr std::size_t kMaxChunk = 8u << 20;

// One horizontal band: rows firstRow up to, but not including, endRow. A job writes only to its
// own strip, so no lock is needed. ok starts false, so a job that returns early counts as failed.
struct Strip {
    int firstRow = 0;
    int endRow = 0;
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    bool ok = false;
};

/// Runs job(0..n-1): job 0 on this thread, the others on their own threads, every thread
/// joined before it returns (also when a job throws).
void runParallel(std::size_t n, const std::function<void(std::size_t)>& job) {
    // The destructor does the joining, so it also happens when starting a thread or job(0) throws;
    // destroying a thread that is still joinable would end the program.
    struct Joined {
        std::vector<std::thread> threads;
        ~Joined() {
            for (std::thread& t : threads)
                t.join();
        }
    } workers;
    workers.threads.reserve(n > 0 ? n - 1 : 0);
    for (std::size_t i = 1; i < n; ++i)
        workers.threads.emplace_back(job, i);
    if (n > 0)
        job(0);
}

/// Filters one row, picking Sub or Up by the smaller sum of absolute residuals.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t stride, int channels,
               std::uint8_t* out, std::uint8_t* scratch) {
    // Sub goes straight into out and Up into scratch, which is copied over only when its sum is
    // strictly smaller, so a tie keeps Sub. out needs stride + 1 bytes, the first for the filter
    // type (1 is Sub, 2 is Up).
    unsigned sumSub = 0, sumUp = 0;
    for (std::size_t i = 0; i < stride; ++i) {
        // The first pixel has no left neighbour and is taken against 0. The difference wraps
        // modulo 256, as PNG filters are defined.
        const std::uint8_t sub = row[i] - (i >= std::size_t(channels) ? row[i - channels] : 0);
        out[1 + i] = sub;
        // Residuals are weighed as signed values: 255 stands for -1 and adds 1, not 255.
        sumSub += sub < 128 ? sub : 256 - sub;
    }
    // The image's top row has nothing above it and always uses Sub.
    if (!above) {
        out[0] = 1;
        return;
    }
    for (std::size_t i = 0; i < stride; ++i) {
        const std::uint8_t up = row[i] - above[i];
        scratch[i] = up;
        sumUp += up < 128 ? up : 256 - up;
    }
    if (sumUp < sumSub) {
        out[0] = 2;
        std::memcpy(out + 1, scratch, stride);
    } else {
        out[0] = 1;
    }
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Highest byte first, as PNG fields and the zlib checksum need it: 640 becomes 00 00 02 80.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    // The length counts the data alone, while the CRC covers type and data, hence typeAt and size
    // + 4. A chunk without data, such as IEND, still takes 12 bytes.
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size)
        out.insert(out.end(), data, data + size);
    putU32(out,
           static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(size + 4))));
}

bool fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode(const PngImage& image, int compressionLevel,
                                                std::string* error) {
    const int channels = image.channels;
    if (channels != 3 && channels != 4) {
        fail(error, "PNG encode: channels must be 3 or 4");
        return std::nullopt;
    }
    // The length must match exactly, because the filter jobs index rows by stride with no further
    // check.
    if (image.width <= 0 || image.height <= 0 || std::uint32_t(image.width) > 0x7fffffffu ||
        image.pixels.size() != std::size_t(image.width) * image.height * channels) {
        fail(error, "PNG encode: pixel buffer does not match " + std::to_string(image.width) +
                        " x " + std::to_string(image.height) + " x " + std::to_string(channels));
        return std::nullopt;
    }
    const int level = std::clamp(compressionLevel, 0, 9);
    const std::size_t stride = std::size_t(image.width) * channels;
    const std::size_t rowBytes = stride + 1;
    const int height = image.height;

    const std::size_t hardware = workerThreadLimit();
    // One strip per full 256 KiB of pixels, within the limits: 1024 x 1024 RGB is 3 MiB, which
    // asks for 12 and gets at most 8. The height limit gives every strip at least one row. clamp
    // needs an upper bound of at least 1, so workerThreadLimit must not return 0.
    const std::size_t stripCount =
        std::clamp<std::size_t>(image.pixels.size() / kBytesPerStrip, 1,
                                std::min<std::size_t>({hardware, kMaxStrips, std::size_t(height)}));
    std::vector<Strip> strips(stripCount);
    for (std::size_t s = 0; s < stripCount; ++s) {
        // Each strip ends where the next begins, so no row is lost or done twice: 10 rows in 4
        // strips split at 0, 2, 5, 7 and 10.
        strips[s].firstRow = static_cast<int>(height * s / stripCount);
        strips[s].endRow = static_cast<int>(height * (s + 1) / stripCount);
    }

    std::vector<std::uint8_t> filtered(rowBytes * height);
    // Filtering compares raw image rows, so strips do not wait for each other. All of it must be
    // finished before compression starts, since a strip's dictionary is the filtered output of the
    // rows before it.
    runParallel(stripCount, [&](std::size_t s) {
        std::vector<std::uint8_t> scratch(stride);
        for (int y = strips[s].firstRow; y < strips[s].endRow; ++y)
            filterRow(image.pixels.data() + y * stride,
                      y > 0 ? image.pixels.data() + (y - 1) * stride : nullptr, stride, channels,
                      filtered.data() + y * rowBytes, scratch.data());
    });

    runParallel(stripCount, [&](std::size_t s) {
        Strip& strip = strips[s];
        const bool last = s + 1 == stripCount;
        std::uint8_t* begin = filtered.data() + strip.firstRow * rowBytes;
        const std::size_t size = (strip.endRow - strip.firstRow) * rowBytes;
        z_stream z{};
        // The negative window size asks for raw deflate data with a 32 KiB window; the zlib header
        // and checksum are written once, for the joined stream, further down.
        if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        try {
            const std::size_t offset = begin - filtered.data();
            // Matches may then reach back into the bytes before the strip, which a decoder has
            // already unpacked when it gets here. Near the start fewer than 32 KiB exist, and the
            // first strip has none.
            if (offset > 0) {
                const std::size_t dict = std::min(offset, kWindow);
                deflateSetDictionary(&z, begin - dict, static_cast<uInt>(dict));
            }
            // A single deflate call has to take the whole strip, so the buffer is sized for the
            // worst case, with 64 bytes spare for the flush marker.
            strip.deflated.resize(deflateBound(&z, size) + 64);
            z.next_in = begin;
            z.avail_in = static_cast<uInt>(size);
            z.next_out = strip.deflated.data();
            z.avail_out = static_cast<uInt>(strip.deflated.size());
            // A sync flush ends on a byte boundary without marking the end of the data, so strips
            // can simply be appended; only the last one closes the stream.
            const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
            strip.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
            strip.deflated.resize(z.total_out);
            // Covers this strip's filtered bytes alone and starts from 1, as adler32_combine
            // expects.
            strip.adler = adler32(1, begin, static_cast<uInt>(size));
        } catch (const std::exception&) {
            // An exception leaving a worker thread would end the program, so it becomes a failed
            // strip, which is reported after the join.
            strip.ok = false;
        }
        deflateEnd(&z);
    });

    // zlib stream: header, the strips, the combined Adler-32 of all filtered bytes.
    std::vector<std::uint8_t> stream;
    std::size_t deflatedSize = 0;
    for (const Strip& strip : strips) {
        if (!strip.ok) {
            fail(error, "PNG encode: compression failed");
            return std::nullopt;
        }
        deflatedSize += strip.deflated.size();
    }
    // 6 is the two header bytes plus the four checksum bytes.
    stream.reserve(deflatedSize + 6);
    const std::uint8_t cmf = 0x78;
    // The top two bits only tell how hard the compressor worked; decoding does not depend on them.
    std::uint8_t flg = static_cast<std::uint8_t>((level < 2    ? 0
                                                  : level < 6  ? 1
                                                  : level == 6 ? 2
                                                               : 3)
                                                 << 6);
    // The two header bytes, read as one number, must divide by 31. At level 1, 0x7800 leaves 30,
    // so 1 is added and the header is 78 01; the outer remainder adds 0 when it already divides.
    flg = static_cast<std::uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    stream.push_back(cmf);
    stream.push_back(flg);
    uLong adler = 1;
    for (const Strip& strip : strips) {
        stream.insert(stream.end(), strip.deflated.begin(), strip.deflated.end());
        // Strips must be combined in order, each with the length of its filtered bytes, not of its
        // compressed ones.
        adler = adler32_combine(adler, strip.adler,
                                static_cast<z_off_t>((strip.endRow - strip.firstRow) * rowBytes));
    }
    putU32(stream, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.reserve(stream.size() + 64 + stream.size() / kMaxChunk * 12);
    std::vector<std::uint8_t> ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(image.width));
    putU32(ihdr, static_cast<std::uint32_t>(image.height));
    // 8 bits, colour type 2 (RGB) or 6 (RGBA), deflate, adaptive filtering, no interlace.
    for (std::uint8_t b :
         std::array<std::uint8_t, 5>{8, std::uint8_t(channels == 4 ? 6 : 2), 0, 0, 0})
        ihdr.push_back(b);
    putChunk(out, "IHDR", ihdr.data(), ihdr.size());
    // Decoders read consecutive IDAT chunks as one stream, so the cuts may fall anywhere: 20 MiB
    // goes out as 8, 8 and 4.
    for (std::size_t at = 0; at < stream.size(); at += kMaxChunk)
        putChunk(out, "IDAT", stream.data() + at, std::min(kMaxChunk, stream.size() - at));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace engine::png
