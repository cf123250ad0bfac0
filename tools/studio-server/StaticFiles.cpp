/*
 * Maps request paths to files, chooses their response headers and keeps their bodies in memory. A
 * path goes through resolveRequestPath first, and the canonical file it returns is the key for
 * FileCache::get; the entry from get is then handed to gzipOf if a compressed body is wanted.
 * Entries belong to the cache, and a later get may erase them, so a caller that needs a body
 * longer must copy its shared pointer. held_ counts plain and gzip bytes together and has to
 * change whenever files_ does.
 */
#include "StaticFiles.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace studio {

namespace {

// Compares whole path components, because a plain prefix test would put "/srv/web2" inside
// "/srv/web". Both paths must already be canonical; the root itself counts as inside.
bool isInside(const fs::path& root, const fs::path& file) {
    auto r = root.begin(), f = file.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f)
            return false;
    return true;
}

std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A hash part has at least eight characters, all of them hex digits and at least one of them
// decimal, such as "3fa9c2d1".
bool isHashPart(std::string_view part) {
    if (part.size() < 8)
        return false;
    bool digit = false;
    for (char c : part) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digit |= std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    return digit; // "deadbeef" and "facade..." are words, not hashes
}

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only the input stream is checked: inserting an empty buffer sets failbit on `bytes`, so an
    // empty file still yields an empty string and not a failure.
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

// The quotes are part of the tag. Size and time are written in hex, so a file of 255 bytes starts
// with "ff-. The longest result is 35 characters plus the terminator, which fits the buffer.
std::string etagOf(std::uintmax_t size, fs::file_time_type modified) {
    char text[48];
    std::snprintf(text, sizeof text, "\"%jx-%llx\"", size,
                  static_cast<unsigned long long>(modified.time_since_epoch().count()));
    return text;
}

} // namespace

std::optional<fs::path> resolveRequestPath(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/')
        return std::nullopt;
    std::string_view rel = requestPath.substr(1);
    // A NUL would end the name early in calls that take a C string, so the path checked and the
    // path opened could differ.
    if (rel.find('\\') != std::string_view::npos || rel.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Refuse ".." segments outright instead of trusting normalisation.
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos)
            end = rel.size();
        // Only a whole segment counts: "a/../b" is refused, while "a..b" is an ordinary name.
        if (rel.substr(start, end - start) == "..")
            return std::nullopt;
        start = end + 1;
    }
    std::error_code ec;
    fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec)
        return std::nullopt;
    // Symbolic links are resolved before isInside looks, so a link leading out of the root is
    // refused. The same check covers "//etc/hosts": there `rel` is absolute and operator/ drops
    // the root altogether. A missing file passes weakly_canonical and is turned down by
    // is_regular_file.
    fs::path file = fs::weakly_canonical(canonicalRoot / fs::path(std::string(rel)), ec);
    if (ec || !isInside(canonicalRoot, file) || !fs::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::string contentTypeFor(const fs::path& file) {
    static const std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
        {".xml", "application/xml; charset=utf-8"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webmanifest", "application/manifest+json"},
        {".map", "application/json"},
    }};
    const std::string ext = lowerExtension(file);
    // The extension is lowered before this exact comparison, so table keys must be lower case and
    // include the dot.
    for (const auto& [e, type] : kTypes)
        if (ext == e)
            return std::string(type);
    return "application/octet-stream"; // ".data" packages among them
}

// stem() removes only the last extension: "game.3fa9c2d1.wasm" leaves "game.3fa9c2d1", which
// splits into "game" and "3fa9c2d1", and the second part decides.
bool isImmutableName(const fs::path& file) {
    const std::string stem = file.stem().string();
    std::size_t start = 0;
    while (start <= stem.size()) {
        std::size_t end = stem.find_first_of(".-_", start);
        if (end == std::string::npos)
            end = stem.size();
        if (isHashPart(std::string_view(stem).substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

std::string cacheControlFor(const fs::path& file) {
    // 31536000 seconds are 365 days. "no-cache" still lets a browser store the file, but it must
    // revalidate it before each use.
    return isImmutableName(file) ? "public, max-age=31536000, immutable" : "no-cache";
}

// Prefix tests let a type match with its "; charset=utf-8" suffix; the types compared with == must
// come without parameters.
bool isCompressible(std::string_view contentType) {
    return contentType.starts_with("text/") || contentType.starts_with("application/xml") ||
           contentType.starts_with("application/json") ||
           contentType.starts_with("application/javascript") ||
           contentType.starts_with("application/manifest+json") ||
           contentType == "application/wasm" || contentType == "application/octet-stream" ||
           contentType == "image/svg+xml" || contentType == "image/x-icon";
}

// Items are taken from left to right and the first one naming gzip or "*" decides: "br, gzip"
// gives true, "gzip;q=0, *" gives false. An empty value gives false.
bool acceptsGzip(std::string_view value) {
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        std::size_t semi = item.find(';');
        std::string coding;
        for (char c : item.substr(0, semi))
            if (c != ' ' && c != '\t')
                coding += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (coding != "gzip" && coding != "x-gzip" && coding != "*")
            continue;
        if (semi == std::string_view::npos)
            return true;
        std::string params;
        for (char c : item.substr(semi + 1))
            if (c != ' ' && c != '\t')
                params += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!params.starts_with("q="))
            return true;
        // "q=0", "q=0.0", "q=0.000" refuse it; any other quality allows it.
        return params.substr(2).find_first_not_of("0.") != std::string::npos;
    }
    return false;
}

std::optional<std::string> gzipped(std::string_view bytes) {
    z_stream z{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound is asked after the init call, so it allows for the gzip wrapper. With that much
    // room a single deflate call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

ServedFile* FileCache::get(const fs::path& file) {
    std::error_code ec;
    // Size and time are taken before the bytes are read. If the file changes in between, the entry
    // carries the old values and the next call reads it again.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return nullptr;
    const fs::file_time_type modified = fs::last_write_time(file, ec);
    if (ec)
        return nullptr;
    const std::string key = file.string();
    if (auto it = files_.find(key); it != files_.end()) {
        if (it->second.size == size && it->second.modified == modified)
            return &it->second;
        // The stale entry gives back both of its bodies before it goes. If the read below then
        // fails, nothing old is left to serve.
        held_ -= it->second.bytes->size() + (it->second.gzip ? it->second.gzip->size() : 0);
        files_.erase(it);
    }
    auto bytes = readWhole(file);
    if (!bytes)
        return nullptr;
    // This must come before the new entry is inserted, since it may clear the whole map and reset
    // held_ to 0.
    makeRoom(bytes->size());
    held_ += bytes->size();
    ServedFile& served = files_[key];
    served.bytes = std::make_shared<const std::string>(std::move(*bytes));
    served.etag = etagOf(size, modified);
    served.size = size;
    served.modified = modified;
    return &served;
}

Body FileCache::gzipOf(ServedFile& file) {
    if (!file.gzipTried) {
        // Set before the attempt, so a file that fails to compress or does not shrink is not
        // compressed again on every request.
        file.gzipTried = true;
        auto packed = gzipped(*file.bytes);
        if (packed && packed->size() < file.bytes->size()) {
            held_ += packed->size(); // room is made at the next file read, not under `file`
            file.gzip = std::make_shared<const std::string>(std::move(*packed));
        }
    }
    return file.gzip;
}

// With a limit of 100 and 80 held, 20 more bytes fit exactly and nothing is dropped; 30 more clear
// the cache.
void FileCache::makeRoom(std::size_t bytes) {
    // Rarely needed (the studio's files and one web build fit many times over): drop
    // everything else. Bodies still being sent are shared and outlive their entry.
    if (held_ + bytes <= maxBytes_)
        return;
    files_.clear();
    held_ = 0;
}

} // namespace studio
