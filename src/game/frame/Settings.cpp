#include "game/frame/Settings.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <toml++/toml.h>
#include <utility>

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

} // namespace

std::optional<Settings> Settings::load(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return fail(error, "Settings file " + name + " not found");

    toml::table table;
    try {
        table = toml::parse_file(name);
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
    for (const auto& [key, node] : table) {
        const bool known = std::any_of(kFields.begin(), kFields.end(),
                                       [&](const Field& f) { return key.str() == f.first; });
        if (!known)
            engine::log::warning("Settings file " + name + ": unknown key " +
                                 std::string(key.str()) + " ignored");
    }
    return settings;
}

} // namespace game
