// The deployment settings asset: store link, ad unit ids and the studio server, read once from
// a TOML file and shared read-only by the components that need them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct Settings {
    std::string OyunURL;        // this game's store page (the menu's rate button)
    std::string BannerID;       // banner ad unit id
    std::string InterstitialID; // interstitial ad unit id
    std::string VideoID;        // rewarded-video ad unit id
    std::string OneSignalKey;   // push-notification key: kept in the file only, never logged
    std::string GamesListUrl;   // the studio server's games list
    std::string ProductName;    // this game's own name in that list
    // The phone mini-game's settings links: pages of the studio's own site.
    std::string LanoraRateURL;
    std::string LanoraFacebookURL;
    std::string LanoraTwitterURL;
    std::string LanoraContactURL;

    /// Reads the file. Missing fields stay empty (with a warning); unknown keys are ignored
    /// (with a warning). Returns nothing and sets *error when the file is missing, is not
    /// TOML, or a field is not a string.
    /// Files over kMaxFileBytes, and keys or values nested deeper than kMaxDepth levels, are
    /// refused before they are parsed.
    static std::optional<Settings> load(const std::filesystem::path& path,
                                        std::string* error = nullptr);
    /// The same for text already in memory; `name` is the file name the messages give.
    static std::optional<Settings> parse(std::string_view text, const std::string& name,
                                         std::string* error = nullptr);

    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kMaxDepth = 64;
};

} // namespace game
