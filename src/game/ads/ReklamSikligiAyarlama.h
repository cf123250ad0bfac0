// The ad frequency: this game's entry in the studio's games list carries a number from 1
// (fewest ads) to 4 (most), turned here into the class-wide interstitial intervals and the
// banner and rewarded-video switches that the rest of the game reads. The values live for
// the run; a game that starts without a connection keeps the row for 3.
#pragma once

#include "engine/core/Component.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>

namespace game {

class ReklamSikligiAyarlama : public engine::Component {
    VQ_COMPONENT(ReklamSikligiAyarlama)
public:
    bool isInternet = false; // the check succeeded and the list is not read yet
    static inline int ReklamSikligi = 3;
    static inline int GarageAdLimitTime = 45;
    static inline int StagesAdLimitTime = 150;
    static inline bool BannerOnOff = true;
    static inline bool VideoOnOff = true;
    /// The games-list address and this game's name in the list.
    std::shared_ptr<const Settings> settings;

    /// The connectivity check: downloads the games list; a failure sets the frequency to 3
    /// and leaves the limits and switches as they are.
    engine::Routine internetCheck();
    /// Reads this game's frequency from the downloaded list (the last of its entries wins).
    void XmlLoad();
    /// The frequency table, a column each; a frequency outside 1 to 4 changes nothing.
    void ReklamZamanAyari();
    void BannerReklamAyari();
    void VideoReklamAyari();

    void onCreate() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

    static constexpr int kDefaultFrequency = 3;

private:
    void applyFrequency();
    std::string listText_; // the body of the last successful check
};

} // namespace game
