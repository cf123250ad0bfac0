// The game's single on-screen note: one line shown for a given time, then faded out over a
// second. Every field is class-wide so that any component can show a note without a
// reference to the label:
//   TextNote::TextNotification("Let's Surf!", 2);
//
// The set-up (remember the label, hide it) runs when the component is created, not on its
// first frame, so a note asked for on the first frame of a scene finds the label of that
// scene instead of the one of the scene before.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class TextNote : public engine::Component {
    VQ_COMPONENT(TextNote)
public:
    static inline engine::Ref<engine::Text> textNote;
    static inline engine::Color textColor = engine::Color::white();
    static inline engine::Color alphaColor = engine::Color(1, 1, 1, 0);
    static inline float durationSec = 0;
    static inline float maxDurationSec = 0;
    static inline float lerpColorT = 0;
    static inline bool isLook = false;

    /// Shows `text` for `sec` seconds, then fades it out over one second. A new note replaces
    /// the one on screen and starts its own timing. Without a note label in the scene it
    /// does nothing.
    static void TextNotification(const std::string& text, float sec);

    static constexpr float kFadeSeconds = 1.0f;

    void onCreate() override;
    void onUpdate() override;
    static void describeClass(engine::FieldList& f);
};

} // namespace game
