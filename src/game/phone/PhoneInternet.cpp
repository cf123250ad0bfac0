// The internet screen's four buttons. No address is set for them to open, so they do
// nothing; the search button reads the search field and leaves it at that.
#include "game/phone/Phone.h"

#include "engine/ui/InputField.h"

namespace game {

void Phone::YouTubeOpen() {}

void Phone::InternetSearchingWords() {
    if (engine::InputField* field = searchingArea.get())
        (void)field->text();
}

void Phone::InternetOpenURL() {}

void Phone::InternetIamFeelingLucky() {}

} // namespace game
