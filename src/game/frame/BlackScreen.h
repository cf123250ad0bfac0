// The fade to black that scene changes go through.
//
// A fade-out object (reverse false) darkens the screen over 1 s and loads SceneName 2 s after
// it was activated; a fade-in object (reverse true) holds black for 0.5 s, clears over 1 s
// and removes itself 7.5 s after its scene started. The clock is one class-wide value, so a
// fade-out that starts while the scene's fade-in object still exists ends that fade-in first:
// otherwise the two would move the clock in opposite directions and the load would never come.
// A fade-out to a scene that is not registered logs once, clears over the current scene in
// 1 s and hides itself, ready for the next fade.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Image;
}

namespace game {

class BlackScreen : public engine::Component {
    VQ_COMPONENT(BlackScreen)
public:
    engine::Ref<engine::Image> Black;
    bool reverse = false;
    static inline std::string SceneName;
    static inline float ColorTime = 0;

    /// Loads the scene named by SceneName, replacing the current one.
    void ChangeScene();

    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

    static constexpr float kFadeInStart = 1.5f;
    static constexpr float kLoadAt = 2.0f;
    static constexpr float kRemoveAt = -6.0f;

private:
    void endOtherFadeIns();
    void returnToScene();
    void endReturn();

    bool returning_ = false; // fading back in after a fade-out to an unknown scene
};

} // namespace game
