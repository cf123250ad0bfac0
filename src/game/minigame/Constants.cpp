/*
 * Fills the shared link strings from the settings and exposes them, with the game's name, as class
 * fields. Until useSettings runs the links are empty.
 */
#include "game/minigame/Constants.h"

#include "engine/core/Fields.h"
#include "game/frame/Settings.h"

namespace game::minigame {

void Constants::useSettings(const game::Settings& settings) {
    ASSETSTORE_URL = settings.LanoraRateURL;
    FACEBOOK_URL = settings.LanoraFacebookURL;
    TWITTER_URL = settings.LanoraTwitterURL;
    CONTACT_URL = settings.LanoraContactURL;
}

void Constants::describeClass(engine::FieldList& f) {
    // GAME_NAME is const, so it is given as a computed value.
    f.addComputed("GAME_NAME", engine::FieldKind::String,
                  [] { return engine::json::quote(GAME_NAME); });
    f.add("ASSETSTORE_URL", ASSETSTORE_URL);
    f.add("FACEBOOK_URL", FACEBOOK_URL);
    f.add("TWITTER_URL", TWITTER_URL);
    f.add("CONTACT_URL", CONTACT_URL);
}

// Constructed during static initialisation, which registers the fields without a call from
// elsewhere.
static const engine::RegisterClassFields registered{"Constants", Constants::describeClass};

} // namespace game::minigame
