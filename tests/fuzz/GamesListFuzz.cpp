// The studio's games list as a hostile server might send it, read the way the ad frequency,
// the games panel and the last-game promotion read it.
#include "engine/core/Log.h"
#include "game/ads/GamesList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace list = game::gameslist;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto doc = list::parse(text)) {
        for (const auto& game : doc->selectNodes("/Oyunlar/Oyun")) {
            (void)game.attribute("isim");
            for (std::size_t i = 0; i < 4; ++i)
                (void)list::childText(game, i);
            if (auto frequency = list::childText(game, 2))
                (void)list::parseDecimal(*frequency);
        }
        const auto last = doc->selectSingle("/Oyunlar/SonOyun");
        (void)list::childText(last, 0);
        (void)list::childText(last, 1);
        (void)doc->documentElement().text();
        (void)doc->selectNodes("//*");
    }
    engine::log::clearHistory();
    return 0;
}
