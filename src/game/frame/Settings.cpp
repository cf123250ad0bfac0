#include "game/frame/Settings.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <toml++/toml.h>
#include <utility>
#include <vector>

namespace game {
namespace {

using Field = std::pair<const char*, std::string Settings::*>;

constexpr std::array<Field, 11> kFields{{
    {"OyunURL", &Settings::OyunURL},
    {"BannerID", &Settings::BannerID},
    {"InterstitialID", &Settings::InterstitialID},
    {"VideoID", &Settings::VideoID},
    {"OneSignalKey", &Settings::OneSignalKey},
    {"GamesListUrl", &Settings::GamesListUrl},
    {"ProductName", &Settings::ProductName},
    {"LanoraRateURL", &Settings::LanoraRateURL},
    {"LanoraFacebookURL", &Settings::LanoraFacebookURL},
    {"LanoraTwitterURL", &Settings::LanoraTwitterURL},
    {"LanoraContactURL", &Settings::LanoraContactURL},
}};

std::optional<Settings> fail(std::string* error, std::string text) {
    engine::log::error(text);
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

/// Index just past the string that starts at `i` (basic or literal, single or triple quoted);
/// the text's end when it is never closed (the TOML reader reports that).
std::size_t skipString(std::string_view text, std::size_t i) {
    const char quote = text[i];
    const bool triple = text.substr(i, 3) == std::string(3, quote);
    const std::string_view close = triple ? text.substr(i, 3) : text.substr(i, 1);
    for (i += close.size(); i < text.size(); ++i) {
        if (quote == '"' && text[i] == '\\')
            ++i;
        else if (text.substr(i, close.size()) == close)
            return i + close.size();
        else if (!triple && text[i] == '\n')
            return i;
    }
    return text.size();
}

/// True when a key has more than `limit` dotted segments, or keys and values (tables, inline
/// tables, arrays) nest deeper than that. The TOML reader recurses once per level, so a
/// hostile file is refused before it gets there.
bool nestedDeeperThan(std::string_view text, std::size_t limit) {
    std::vector<char> open; // the '[' and '{' of the value being read
    bool inKey = true;      // reading a key (line start, a table header, an inline table)
    std::size_t segments = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = skipString(text, i) - 1;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '\n') {
            if (open.empty()) {
                inKey = true;
                segments = 1;
            }
        } else if (inKey && c == '.') {
            if (++segments + open.size() > limit)
                return true;
        } else if (inKey && c == '=') {
            inKey = false;
        } else if (inKey && open.empty() && c == '[') {
            if (i + 1 < text.size() && text[i + 1] == '[')
                ++i; // a table header: its key follows
        } else if (inKey && open.empty() && c == ']') {
            inKey = false;
        } else if (!inKey && (c == '[' || c == '{')) {
            open.push_back(c);
            if (open.size() > limit)
                return true;
            if (c == '{') {
                inKey = true;
                segments = 1;
            }
        } else if (!inKey && (c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
        } else if (!inKey && c == ',' && !open.empty() && open.back() == '{') {
            inKey = true;
            segments = 1;
        }
    }
    return false;
}

} // namespace

std::optional<Settings> Settings::load(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return fail(error, "Settings file " + name + " not found");
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileBytes)
        return fail(error, "Settings file " + name + " is larger than 1 MiB");
    // Read one byte past the cap, so a file that grew since its size was taken still fails.
    std::ifstream in(path, std::ios::binary);
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes)
        return fail(error, "Settings file " + name + " is larger than 1 MiB");
    return parse(text, name, error);
}

std::optional<Settings> Settings::parse(std::string_view text, const std::string& name,
                                        std::string* error) {
    if (text.size() > kMaxFileBytes)
        return fail(error, "Settings file " + name + " is larger than 1 MiB");
    if (nestedDeeperThan(text, kMaxDepth))
        return fail(error, "Settings file " + name + ": keys or values nested deeper than " +
                               std::to_string(kMaxDepth) + " levels");

    toml::table table;
    try {
        table = toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        return fail(error, "Settings file " + name + " is not valid TOML (line " +
                               std::to_string(at.line) + ", column " + std::to_string(at.column) +
                               "): " + std::string(e.description()));
    }

    Settings settings;
    for (const auto& [key, member] : kFields) {
        const toml::node* node = table.get(key);
        if (!node) {
            engine::log::warning("Settings file " + name + " has no " + key + "; left empty");
            continue;
        }
        const auto* text = node->as_string();
        if (!text)
            return fail(error, "Settings file " + name + ": " + key + " must be a string (line " +
                                   std::to_string(node->source().begin.line) + ")");
        settings.*member = text->get();
    }
    for (const auto& entry : table) {
        const toml::key& key = entry.first; // a lambda cannot capture a structured binding in C++20
        const bool known = std::any_of(kFields.begin(), kFields.end(),
                                       [&](const Field& f) { return key.str() == f.first; });
        if (!known)
            engine::log::warning("Settings file " + name + ": unknown key " +
                                 std::string(key.str()) + " ignored");
    }
    return settings;
}

} // namespace game
