/*
 * Forwards the mini-game's reports to the engine's analytics calls, one method for each kind of
 * report. It keeps no state of its own: the score is read from the score manager at the moment of
 * sending, and the other values are passed on unchanged from the caller.
 */
#include "game/minigame/AnalyticsManager.h"

#include "game/minigame/Managers.h"
#include "game/minigame/ScoreManager.h"

namespace game::minigame {

void AnalyticsManager::SendScoreAnalytic() {
    // With no score manager the event is still sent, with a playerScore of 0.
    ScoreManager* score = Managers::Score();
    engine::Analytics::customEvent("Score", {{"playerScore", score ? score->currentScore : 0}});
}

void AnalyticsManager::SendUserAgeAnalytic(int birthYear) {
    engine::Analytics::setUserBirthYear(birthYear);
}

void AnalyticsManager::SendGenderAnalytic(engine::AnalyticsGender gender) {
    engine::Analytics::setUserGender(gender);
}

void AnalyticsManager::SendUserIDAnalytic(const std::string& id) {
    engine::Analytics::setUserId(id);
}

void AnalyticsManager::SendTransactionAnalytic(const std::string& productId, double amount,
                                               const std::string& currency,
                                               const std::string& receiptPurchaseData,
                                               const std::string& signature) {
    engine::Analytics::transaction(productId, amount, currency, receiptPurchaseData, signature);
}

} // namespace game::minigame
