/*
 * Downloads the games list when the component is created and turns one number from it into the
 * class-wide ad settings. The routine that waits for the download just stores the text and raises
 * isInternet; the following onUpdate parses that text, applies the result and lowers the flag.
 * Because the settings are static, every instance reads and writes the same values.
 */
#include "game/ads/ReklamSikligiAyarlama.h"

#include "engine/net/WebRequest.h"
#include "game/ads/GamesList.h"

#include <array>

namespace game {

namespace {

struct FrequencyRow {
    int stages, garage;
    bool banner, video;
};

// The row index is the frequency minus one: 2 picks kRows[1], which gives 210 for stages, 70 for
// the garage and both switches on. The row for 3 repeats the starting values of the static fields
// in the header, so change the two together.
constexpr std::array<FrequencyRow, 4> kRows{{
    {1500, 800, false, false},
    {210, 70, true, true},
    {150, 45, true, true},
    {35, 18, true, true},
}};

// Null stands for a frequency outside the table, and the three setters take it as "keep the
// present value".
const FrequencyRow* rowFor(int frequency) {
    return frequency >= 1 && frequency <= 4 ? &kRows[frequency - 1] : nullptr;
}

} // namespace

void ReklamSikligiAyarlama::onCreate() {
    startRoutine(internetCheck());
    // ReklamSikligi already holds a number here, so usable settings are in place without waiting
    // for the download to end.
    applyFrequency();
}

void ReklamSikligiAyarlama::onUpdate() {
    if (!isInternet)
        return;
    // The list has to be read first, because applyFrequency works from the ReklamSikligi that
    // XmlLoad sets.
    XmlLoad();
    applyFrequency();
    isInternet = false;
}

void ReklamSikligiAyarlama::applyFrequency() {
    ReklamZamanAyari();
    BannerReklamAyari();
    VideoReklamAyari();
}

engine::Routine ReklamSikligiAyarlama::internetCheck() {
    auto request = engine::WebRequest::get(settings ? settings->GamesListUrl : std::string(),
                                           engine::WebLimits::gamesList());
    co_await engine::WaitForRequest{request};
    if (request->error().empty()) {
        listText_ = request->text();
        isInternet = true;
    } else {
        isInternet = false;
        ReklamSikligi = kDefaultFrequency;
    }
}

void ReklamSikligiAyarlama::XmlLoad() {
    std::string text = std::move(listText_);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    listText_.clear();
    auto document = gameslist::parse(text);
    if (!document)
        return;
    const std::string product = settings ? settings->ProductName : std::string();
    bool found = false;
    for (const engine::XmlNode& game : document->selectNodes("/Oyunlar/Oyun")) {
        if (!game.hasAttribute("isim") || game.attribute("isim") != product)
            continue;
        // Set before the value is checked, so an entry with an unusable frequency gives its own
        // warning and not the "no entry" one as well.
        found = true;
        auto value = gameslist::childText(game, 2);
        if (!value) {
            gameslist::warn("the entry of \"" + product + "\" has no ad frequency; keeping " +
                            std::to_string(ReklamSikligi));
            continue;
        }
        auto frequency = gameslist::parseDecimal(*value);
        if (!frequency) {
            gameslist::warn("the ad frequency \"" + *value + "\" of \"" + product +
                            "\" is not a whole number; keeping " + std::to_string(ReklamSikligi));
            continue;
        }
        // The number is stored even when it has no row: a 7 stays in ReklamSikligi while the
        // intervals and switches keep their earlier values.
        ReklamSikligi = *frequency;
        if (!rowFor(ReklamSikligi))
            gameslist::warn("the ad frequency " + *value + " of \"" + product +
                            "\" is outside 1 to 4; the ad intervals and switches stay as they are");
    }
    if (!found)
        gameslist::warn("no entry for \"" + product + "\"; the ad frequency stays " +
                        std::to_string(ReklamSikligi));
}

void ReklamSikligiAyarlama::ReklamZamanAyari() {
    if (const FrequencyRow* row = rowFor(ReklamSikligi)) {
        StagesAdLimitTime = row->stages;
        GarageAdLimitTime = row->garage;
    }
}

void ReklamSikligiAyarlama::BannerReklamAyari() {
    if (const FrequencyRow* row = rowFor(ReklamSikligi))
        BannerOnOff = row->banner;
}

void ReklamSikligiAyarlama::VideoReklamAyari() {
    if (const FrequencyRow* row = rowFor(ReklamSikligi))
        VideoOnOff = row->video;
}

void ReklamSikligiAyarlama::describe(engine::FieldList& f) {
    f.add("isInternet", isInternet);
}

static const engine::RegisterClassFields registered{"ReklamSikligiAyarlama",
                                                    ReklamSikligiAyarlama::describeClass};

void ReklamSikligiAyarlama::describeClass(engine::FieldList& f) {
    f.add("ReklamSikligi", ReklamSikligi);
    f.add("GarageAdLimitTime", GarageAdLimitTime);
    f.add("StagesAdLimitTime", StagesAdLimitTime);
    f.add("BannerOnOff", BannerOnOff);
    f.add("VideoOnOff", VideoOnOff);
}

} // namespace game
