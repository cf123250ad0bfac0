// What the studio server knows about the files it serves: which file a request path names
// (never one outside its folder), the type a browser needs for it, how long it may be
// cached, whether it is worth compressing, and a cache of file bodies (as they are and
// gzip-compressed) so that many clients of the same large file share one copy in memory and
// each file is compressed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace studio {

/// The file under `root` that a request path ("/Oyunlar.xml") names, or nothing when the
/// path leaves the root or names no regular file.
std::optional<std::filesystem::path> resolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);
/// Content type by file extension (what a browser needs: "application/wasm" for code it
/// compiles while it streams, "text/javascript" for scripts).
std::string contentTypeFor(const std::filesystem::path& file);
/// True when the file name carries a content hash ("game.3fa9c2d1.wasm"): such a file never
/// changes under its name, so browsers may keep it for a year. Every other file (the page,
/// the games list, the icons) is revalidated on each use.
bool isImmutableName(const std::filesystem::path& file);
/// The Cache-Control value for the file.
std::string cacheControlFor(const std::filesystem::path& file);
/// True for types that gzip makes smaller (text, code, XML, packed data); not for PNG and
/// other formats that are compressed already.
bool isCompressible(std::string_view contentType);
/// True when an Accept-Encoding header value allows gzip ("gzip", "x-gzip" or "*", with a
/// quality above zero).
bool acceptsGzip(std::string_view acceptEncoding);
/// `bytes` as a gzip stream; nothing when zlib fails.
std::optional<std::string> gzipped(std::string_view bytes);

using Body = std::shared_ptr<const std::string>;

/// One file as served: its bytes, a validator, and (made on first request) its gzip form.
struct ServedFile {
    Body bytes;
    Body gzip; // null until asked for, or when compressing does not make it smaller
    bool gzipTried = false;
    std::string etag; // of the bytes as they are; the gzip form's adds "-gzip"
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

/// Bodies of the files served lately, checked against each file's size and time on every
/// request so that a changed file is read again. Kept under `maxBytes` in all.
class FileCache {
public:
    explicit FileCache(std::size_t maxBytes = 128u << 20) : maxBytes_(maxBytes) {}
    /// The file as it is now; null when it cannot be read.
    ServedFile* get(const std::filesystem::path& file);
    /// The gzip form of `file` (compressed on first use); null when it does not pay.
    Body gzipOf(ServedFile& file);

private:
    void makeRoom(std::size_t bytes);

    std::size_t maxBytes_;
    std::size_t held_ = 0;
    std::unordered_map<std::string, ServedFile> files_;
};

} // namespace studio
