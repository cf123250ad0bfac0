// AnalyticsManager: the mini-game's calls to the app's analytics service (the score event
// and the user and purchase reports), for the scene to bind.
#pragma once

#include "engine/core/Component.h"
#include "engine/platform/Analytics.h"

#include <string>

namespace game::minigame {

class AnalyticsManager : public engine::Component {
    VQ_COMPONENT(AnalyticsManager)
public:
    /// A "Score" event with "playerScore" = the running game's score.
    void SendScoreAnalytic();
    void SendUserAgeAnalytic(int birthYear);
    void SendGenderAnalytic(engine::AnalyticsGender gender);
    void SendUserIDAnalytic(const std::string& id);
    void SendTransactionAnalytic(const std::string& productId, double amount,
                                 const std::string& currency,
                                 const std::string& receiptPurchaseData,
                                 const std::string& signature);
};

} // namespace game::minigame
